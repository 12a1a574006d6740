// BrennaveldUpdate: started by the control with the seven parameters of one found update.
#include "control/ZavUpdateService.h"
#include "platform/shell/WindowFit.h"
#include "updater/frm_Update.h"

#include <QApplication>
#include <QFile>

namespace {
// The maker's public key ships beside the program; without it nothing downloaded is started.
const QString kSigningKeyFile = QStringLiteral("UpdateSigningKey.pem");
constexpr qint64 kMaxKeyFileBytes = 64 * 1024;
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    shell::FitWindowsWhenShown();
    QApplication::setApplicationName(QStringLiteral("BrennaveldUpdate"));
    const QString installFolder = QCoreApplication::applicationDirPath();

    TUpdaterEnvironment environment;
    environment.Service = TZavUpdateService::Load(installFolder);
    QFile key(installFolder + u'/' + kSigningKeyFile);
    if (key.open(QIODevice::ReadOnly))
        environment.PublicKeyPem = key.read(kMaxKeyFileBytes);
    environment.Windows = std::make_shared<shell::ListeningTopLevelWindows>();
    environment.Launch = shell::ShellExecute;

    TForm1 form(QCoreApplication::arguments().mid(1), std::move(environment));
    form.show();
    return QApplication::exec();
}
