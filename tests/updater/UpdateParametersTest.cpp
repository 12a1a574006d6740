// The downloader's command line, its themes and its messages.
// Invariants: exactly seven parameters are accepted, each read as the update check wrote it, with
// the defaults for sizes and themes that are not numbers; the update file's folder names the
// version the check offered; the error for any other count keeps its
// known wording and lists what came; a location is completed to https, a path always on the
// service; every download result and
// every refused start has its message.
#include "updater/UpdateParameters.h"
#include "updater/UpdateMessages.h"

#include <climits>
#include <gtest/gtest.h>

// The order is location, file, size, theme, class name, application name, program name. The first
// four vary from row to row; the last three stay the same and are checked against fixed values.
TEST(UpdateParameters, SevenParametersAreReadInTheirOrder)
{
    struct Row
    {
        // Shown by SCOPED_TRACE with a failure. The checks are EXPECTs, so one wrong field does
        // not hide the others or the rows after it.
        const char *name;
        QStringList parameters;
        QString url, file, sizeText;
        int size, theme;
    };
    // The fallbacks are 1000 for the size and 20 for the theme: "big" gives 1000 and "blue" gives
    // 20. Each of these two rows spoils one value only, so it also shows that the other number is
    // still read.
    const Row rows[] = {
        {"as the check writes them",
         {"/updates/SXL_Update.exe", "/tmp/9.0.1.15/SXL_Update.exe", "30000", "21", "XlMain", "Scribvane XL", "Excel"},
         "https://updates.example/updates/SXL_Update.exe",
         "SXL_Update.exe",
         "30000",
         30000,
         21},
        {"a Windows path keeps only its name",
         {"/updates/a.exe", "C:\\Users\\me\\AppData\\Local\\Temp\\a.exe", "1", "13", "XlMain", "Scribvane XL", "Excel"},
         "https://updates.example/updates/a.exe",
         "a.exe",
         "1",
         1,
         13},
        {"a size that is not a number",
         {"/u/a.exe", "a.exe", "big", "20", "XlMain", "Scribvane XL", "Excel"},
         "https://updates.example/u/a.exe",
         "a.exe",
         "big",
         1000,
         20},
        {"a theme that is not a number",
         {"/u/a.exe", "a.exe", "5", "blue", "XlMain", "Scribvane XL", "Excel"},
         "https://updates.example/u/a.exe",
         "a.exe",
         "5",
         5,
         20},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TUpdateParameters p = ParseUpdateParameters(row.parameters, QStringLiteral("updates.example"));
        EXPECT_TRUE(p.Valid);
        EXPECT_EQ(p.DownLoadURL, row.url);
        EXPECT_EQ(p.UpdateFile, row.file);
        // Text and number are checked apart because they can differ: for "big" the text stays
        // "big" while the number is 1000. The text must therefore not be rebuilt from the number.
        EXPECT_EQ(p.UpdateFileSizeText, row.sizeText);
        EXPECT_EQ(p.UpdateFileSize, row.size);
        EXPECT_EQ(p.NewTheme, row.theme);
        EXPECT_EQ(p.ClassName, QStringLiteral("XlMain"));
        EXPECT_EQ(p.AppName, QStringLiteral("Scribvane XL"));
        EXPECT_EQ(p.ProgName, QStringLiteral("Excel"));
    }
}

// The version is the name of the folder that directly holds the file, four numbers with an
// optional plus sign for "this one or later".
TEST(UpdateParameters, TheUpdateFilesFolderNamesTheOfferedVersion)
{
    struct Row
    {
        const char *file;
        bool known;
        uint32_t version;
        bool orLater;
    };
    const Row rows[] = {
        {"/tmp/9.0.1.15/a.exe", true, 0x0900010F, false},
        {"C:\\Temp\\9.0.1.15\\a.exe", true, 0x0900010F, false},
        {"/tmp/9.0.1.15+/a.exe", true, 0x0900010F, true},
        {"/tmp/a.exe", false, 0, false},
        {"a.exe", false, 0, false},
        {"/tmp/9.0.1/a.exe", false, 0, false},
        {"/tmp/9.0.1.256/a.exe", false, 0, false},
        {"/tmp/9.0.1.-1/a.exe", false, 0, false},
        {"/tmp/9.0.1.15++/a.exe", false, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        const TUpdateParameters p =
            ParseUpdateParameters({QStringLiteral("/updates/a.exe"), QString::fromLatin1(row.file), "1", "20", "XlMain",
                                   "Scribvane XL", "Excel"},
                                  QStringLiteral("updates.example"));
        // The file's name must come out the same whether or not its folder names a version.
        EXPECT_EQ(p.UpdateFile, QStringLiteral("a.exe"));
        EXPECT_EQ(p.OfferedVersion.Known, row.known);
        // For an unknown version the zero and the false in the row are fillers, and what the other
        // two fields hold is left open.
        if (row.known) {
            EXPECT_EQ(p.OfferedVersion.Version, row.version);
            EXPECT_EQ(p.OfferedVersion.OrLater, row.orLater);
        }
    }
}

// A download may bring the offered size and a tenth more, never less than 64 KB more; without an
// offered size a fixed ceiling holds.
TEST(UpdateParameters, ADownloadMayBringTheOfferedSizeAndAMargin)
{
    // The offer is in KB, the limit in bytes.
    struct Row
    {
        const char *name;
        int offeredKB;
        qint64 limit;
    };
    // For 5 KB a tenth is only 512 bytes, so the 64 KB margin applies: 5120 + 65536 = 70656 bytes.
    // For 100 MB the tenth, 10 MB, is the larger margin; the two meet at 640 KB. The largest offer
    // needs 64-bit arithmetic, since INT_MAX times 1024 does not fit an int. An offer of 0 is
    // still an offer and allows 64 KB, while -1 stands for none.
    const Row rows[] = {
        {"nothing offered", 0, 64 * 1024},
        {"5 KB", 5, 5 * 1024 + 64 * 1024},
        {"100 MB", 100 * 1024, 100ll * 1024 * 1024 + 10ll * 1024 * 1024},
        {"the largest size that can be offered", INT_MAX, qint64(INT_MAX) * 1024 + qint64(INT_MAX) * 1024 / 10},
        {"no size offered", -1, kUnknownSizeLimitBytes},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UpdateDownloadLimit(row.offeredKB), row.limit);
    }
}

// The counts tried are none and eight, one more than the seven that are accepted.
TEST(UpdateParameters, AnyOtherCountIsRefusedWithTheKnownWording)
{
    EXPECT_FALSE(ParseUpdateParameters({}, QStringLiteral("h")).Valid);
    EXPECT_FALSE(ParseUpdateParameters(QStringList(8, QStringLiteral("x")), QStringLiteral("h")).Valid);
    // The text is compared letter for letter, "recieved" included. After the count comes an empty
    // line, then one numbered line for each parameter, starting at 1; with no parameters the
    // message ends at the empty line.
    EXPECT_EQ(ParameterCountError({}), QStringLiteral("Invalid number of parameters recieved: 0, (Should be 7)\n\n"));
    EXPECT_EQ(ParameterCountError({QStringLiteral("/updates/a.exe"), QStringLiteral("a b")}),
              QStringLiteral("Invalid number of parameters recieved: 2, (Should be 7)\n\n1: /updates/a.exe\n2: a b\n"));
}

TEST(UpdateParameters, LocationsAreCompletedToHttps)
{
    struct Row
    {
        const char *location;
        const char *address;
    };
    const Row rows[] = {
        {"/updates/a.exe", "https://updates.example:8443/updates/a.exe"},
        {"http://updates.example/updates/a.exe", "https://updates.example/updates/a.exe"},
        {"https://other.example/a.exe", "https://other.example/a.exe"},
        {"//updates.example/a.exe", "https://updates.example/a.exe"},
        {"www.updates.example/a.exe", "https://www.updates.example/a.exe"},
        {"/updates/www_Update_2.exe", "https://updates.example:8443/updates/www_Update_2.exe"},
        {"updates/a.exe", "https://updates.example:8443updates/a.exe"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.location);
        EXPECT_EQ(CompleteDownloadLocation(QString::fromLatin1(row.location), QStringLiteral("updates.example:8443")),
                  QString::fromLatin1(row.address));
    }
}

// Theme 20, the default for a theme that is not a number, is among the rows and gives tsWindows10.
TEST(UpdateParameters, ThemeNumbersChooseTheirStyles)
{
    struct Row
    {
        int theme;
        std::optional<TTMSStyle> style;
    };
    // The styles run from 10 to 23 without a gap; 9 and 24 are the neighbours just outside, and
    // they and -1 have no style.
    const Row rows[] = {
        {9, std::nullopt},       {10, tsOffice2010Blue},      {11, tsOffice2010Silver}, {12, tsOffice2010Black},
        {13, tsOffice2013Gray},  {14, tsOffice2013LightGray}, {15, tsOffice2013White},  {16, tsWindows8},
        {17, tsOffice2016Black}, {18, tsOffice2016Gray},      {19, tsOffice2016White},  {20, tsWindows10},
        {21, tsOffice2019Black}, {22, tsOffice2019Gray},      {23, tsOffice2019White},  {24, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.theme);
        EXPECT_EQ(ThemeStyle(row.theme), row.style);
        // Without a style there is nothing to dereference, so the colour is checked only for the
        // known themes.
        if (row.style) {
            // Only the 2016 and 2019 blacks take the yellow label. tsOffice2010Black, theme 12, is
            // expected in red like the others, so a test for "any black style" would be wrong.
            const bool black = *row.style == tsOffice2016Black || *row.style == tsOffice2019Black;
            EXPECT_EQ(CloseLabelColor(*row.style), black ? rtl::clYellow : rtl::clRed);
        }
    }
}

// Caption, text, kind of dialog and width all follow from the number, and the address matters to
// one of them only.
TEST(UpdateMessages, EveryDownloadResultHasItsMessage)
{
    const QString url = QStringLiteral("https://updates.example/updates/a.exe");
    struct Row
    {
        int code;
        const char *caption;
        QString text;
        rtl::TMsgDlgType type;
        bool wide;
    };
    // Code 3 is the user's cancel and the only one shown as information. The codes 12001 and 12156
    // have the HTTP wording, and 12000 and 12157, one step outside, the plain one, which fixes
    // both ends of the range. Within it 12005 is special: its text names the address, and it alone
    // is wide.
    const Row rows[] = {
        {3, "Download Cancelled", QStringLiteral("Download cancelled by user. Aborting update."),
         rtl::TMsgDlgType::mtInformation, false},
        {2, "Download Error", QStringLiteral("Error 2 downloading update file."), rtl::TMsgDlgType::mtError, false},
        {123, "Download Error", QStringLiteral("Error 123 downloading update file."), rtl::TMsgDlgType::mtError, false},
        {12000, "Download Error", QStringLiteral("Error 12000 downloading update file."), rtl::TMsgDlgType::mtError,
         false},
        {12157, "Download Error", QStringLiteral("Error 12157 downloading update file."), rtl::TMsgDlgType::mtError,
         false},
        {12005, "Download Error", QStringLiteral("Error downloading ") + url + QStringLiteral(".\nHTTP Error 12005."),
         rtl::TMsgDlgType::mtError, true},
        {12001, "Download Error", QStringLiteral("Error downloading update file.\nHTTP Error 12001."),
         rtl::TMsgDlgType::mtError, false},
        {12156, "Download Error", QStringLiteral("Error downloading update file.\nHTTP Error 12156."),
         rtl::TMsgDlgType::mtError, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        // The address is passed for every code, so the comparison also shows that the other texts
        // leave it out. No reason is given here, and the text then ends after the number.
        const TUpdateMessage m = DownloadResultMessage(row.code, url);
        EXPECT_EQ(m.Caption, QString::fromLatin1(row.caption));
        EXPECT_EQ(m.Text, row.text);
        EXPECT_EQ(m.Type, row.type);
        EXPECT_EQ(m.Wide, row.wide);
    }
    // The reason, when known, follows the number on a line of its own.
    EXPECT_EQ(DownloadResultMessage(12038, url, QStringLiteral("The service's certificate is for another name.")).Text,
              QStringLiteral("Error downloading update file.\nHTTP Error 12038.\nThe service's certificate is for "
                             "another name."));
    // A cancel keeps its fixed text even when a reason is passed; the reason is dropped.
    EXPECT_EQ(DownloadResultMessage(3, url, QStringLiteral("The transfer was cancelled.")).Text,
              QStringLiteral("Download cancelled by user. Aborting update."));
}

TEST(UpdateMessages, RefusedStartsAreExplainedInTheShellsWords)
{
    struct Row
    {
        int result;
        const char *text;
    };
    // The texts are compared exactly, including the tab that begins the one for 3. The codes 1 and
    // 4 lie between listed ones and stand for those without a text of their own, which give
    // "undocumented".
    const Row rows[] = {
        {0, "The operating system is out of memory or resources."},
        {2, "The specified file was not found."},
        {3, "\tThe specified path was not found."},
        {5, "The operating system denied access to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .exe file is invalid (non-Win32 .exe or error in .exe image)."},
        {26, "A sharing violation occurred."},
        {27, "The file name association is incomplete or invalid."},
        {28, "The DDE transaction could not be completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
        {31,
         "There is no application associated with the given file name extension. This error will also be "
         "returned if you attempt to print a file that is not printable."},
        {32, "The specified DLL was not found."},
        {1, "undocumented"},
        {4, "undocumented"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.result);
        EXPECT_EQ(ShellErrorText(row.result), QString::fromLatin1(row.text));
    }
    // The whole message puts the number and the file's name first, then an empty line, then the
    // same sentence that ShellErrorText gives for 5.
    const TUpdateMessage m = StartFailedMessage(5, QStringLiteral("Update.exe"));
    EXPECT_EQ(m.Caption, QStringLiteral("Execute Update Error"));
    EXPECT_EQ(m.Text,
              QStringLiteral("Error 5 opening Update.exe.\n\nThe operating system denied access to the "
                             "specified file."));
    EXPECT_FALSE(m.Wide);
}
