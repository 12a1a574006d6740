// Dialogs, viewers and windows need the widget application.
#include "common/TestMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return testsupport::RunAllTests<QApplication>(argc, argv);
}
