#pragma once
// English texts of the imaging library's result codes, spelling included: users and support
// know the messages by these exact words.
#include <QString>

QString LEADErrorText(int code);
