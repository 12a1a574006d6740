// Platform and model tests paint on images and read fonts, but never open a widget.
#include "common/TestMain.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    return testsupport::RunAllTests<QGuiApplication>(argc, argv);
}
