#pragma once
// English texts of the imaging library's result codes, word for word
// (their spelling included: users and support know them by these words).
#include <QString>

QString LEADErrorText(int code);
