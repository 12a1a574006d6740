/*
 * Keeps the sound list, the file edit and the remembered wave file in step. The edit shows a path
 * only for the wave file entry, so its text must be saved to fRememberedSoundFile before
 * updateSoundControls clears it.
 */
#include "platform/shell/Sound.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

void TdlgAdvOSSetup_V4::setSoundAction(int value)
{
    cmbSound->setCurrentIndex(value >= 0 && value < cmbSound->count() ? value : 0);
    // Changing the list from code does not send activated, so SoundChosen does not run and the
    // entry is recorded here.
    fSoundItem = cmbSound->currentIndex();
    updateSoundControls();
}

QString TdlgAdvOSSetup_V4::SoundFile() const
{
    return cmbSound->currentIndex() == kSoundWavFile ? edtSoundFile->text() : QString();
}

void TdlgAdvOSSetup_V4::setSoundFile(const QString &value)
{
    fRememberedSoundFile = value;
    updateSoundControls();
}

void TdlgAdvOSSetup_V4::SoundChosen(int item)
{
    // The file typed for "Wav File" is kept while another sound is chosen.
    if (fSoundItem == kSoundWavFile)
        fRememberedSoundFile = edtSoundFile->text();
    // Until this line fSoundItem is still the entry being left, while the list already shows the
    // new one.
    fSoundItem = item;
    updateSoundControls();
}

void TdlgAdvOSSetup_V4::updateSoundControls()
{
    const bool wav = cmbSound->currentIndex() == kSoundWavFile;
    edtSoundFile->setText(wav ? fRememberedSoundFile : QString());
    edtSoundFile->setEnabled(wav);
    btnSoundFile->setEnabled(wav);
}

void TdlgAdvOSSetup_V4::BrowseSoundFileClick()
{
    SetupFileRequest request;
    request.caption = QStringLiteral("Sound File");
    request.defaultSuffix = QStringLiteral("WAV");
    request.filter = QStringLiteral("Wave Files(*.WAV *.wav)");
    // Without a ChooseFile handler, or with an empty answer, the edit keeps its text.
    const QString chosen = ChooseFile ? ChooseFile(this, request) : QString();
    if (!chosen.isEmpty())
        edtSoundFile->setText(chosen);
}

void TdlgAdvOSSetup_V4::TestSoundClick()
{
    static constexpr shell::SystemSound kSounds[] = {shell::SystemSound::Asterisk, shell::SystemSound::Question,
                                                     shell::SystemSound::Hand,     shell::SystemSound::Exit,
                                                     shell::SystemSound::Start,    shell::SystemSound::Exclamation,
                                                     shell::SystemSound::Default};
    const int item = cmbSound->currentIndex();
    // Entries 1 to 7 map to indexes 0 to 6, so entry 3 plays Hand. The wave file is taken from the
    // edit and can be heard before OK.
    if (item >= 1 && item <= 7)
        shell::PlaySystemSound(kSounds[item - 1]);
    else if (item == kSoundWavFile && !edtSoundFile->text().isEmpty())
        shell::PlaySoundFile(edtSoundFile->text());
}
