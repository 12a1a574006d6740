// The host's suite runs on the host's own application object, as the host program does.
#include "common/TestMain.h"
#include "host/HostApplication.h"

int main(int argc, char **argv)
{
    return testsupport::RunAllTests<HostApplication>(argc, argv);
}
