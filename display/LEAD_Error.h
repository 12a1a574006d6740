#pragma once
// English texts of the imaging library's result codes, as the system has always shown them
// (their spelling included: users and support know them by these words).
#include <QString>

QString LEADErrorText(int code);
