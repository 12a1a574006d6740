/*
 * Turns the stored theme number into a style and puts it in force on the form and the takeoff
 * component. A number is looked up in a table; if its style belongs to a retired family, the
 * host's version picks a replacement number, which is written back to the theme fields. The
 * replacement numbers are positions in that same table, so its order must not change without
 * changing them too. None of them selects a retired style, so one replacement is enough.
 */
#include "control/ScribIF_Adv.h"
#include "workspace/interface/ZavAdvCustomDigitizerInterfaceVB.h"

#include <iterator>

namespace {

// The style each theme number selects; any other number selects Windows 10.
constexpr TTMSStyle kThemeStyles[] = {
    tsOffice2007Luna,  tsOffice2007Obsidian, tsOffice2003Blue,    tsOffice2003Olive, tsOffice2003Silver,
    tsWindowsXP,       tsOffice2007Silver,   tsOffice2003Classic, tsWindowsVista,    tsWindows7,
    tsOffice2010Blue,  tsOffice2010Silver,   tsOffice2010Black,   tsOffice2013Gray,  tsOffice2013LightGray,
    tsOffice2013White, tsWindows8,           tsOffice2016Black,   tsOffice2016Gray,  tsOffice2016White,
    tsWindows10,       tsOffice2019Black,    tsOffice2019Gray,    tsOffice2019White,
};

// Which retired family a style belongs to; 0 for a style still in use.
int RetiredFamily(TTMSStyle style)
{
    switch (style) {
    case tsOffice2003Blue:
    case tsOffice2003Silver:
    case tsOffice2003Olive:
    case tsOffice2003Classic:
    case tsOffice2007Luna:
    case tsOffice2007Silver:
    case tsOffice2010Blue:
    case tsOffice2010Silver:
        return 1;
    case tsOffice2007Obsidian:
    case tsOffice2010Black:
        return 2;
    case tsWindowsXP:
    case tsWindowsVista:
    case tsWindows7:
    case tsWindows8:
        return 3;
    default:
        return 0;
    }
}

// The theme that replaces a retired family's style for a host version: light families follow
// the host's own light look, dark ones its dark look, the old system looks become Windows 10.
int ReplacementTheme(int family, int hostVersion)
{
    // -1 is the value the host version field starts with, so an unknown host gets Windows 10
    // whatever the family.
    if (family == 3 || hostVersion == -1)
        return 20;
    // Versions 0 to 14 get Office 2016 Gray for light and dark families alike.
    if (hostVersion >= 0 && hostVersion < 15)
        return 18;
    const bool dark = family == 2;
    if (hostVersion == 15)
        return dark ? 13 : 14;
    if (hostVersion == 16)
        return dark ? 17 : 19;
    // Reached by versions from 17 up: dark becomes Office 2019 Black, light Office 2019 White.
    return dark ? 21 : 23;
}

} // namespace

TTMSStyle TScrib_IF_Adv::StyleOfTheme(int Theme)
{
    // The range check covers negative numbers and those past the table's end, since the number may
    // come from stored settings.
    return Theme >= 0 && Theme < int(std::size(kThemeStyles)) ? kThemeStyles[Theme] : tsWindows10;
}

QString TScrib_IF_Adv::StyleName(TTMSStyle Style)
{
    switch (Style) {
    case tsOffice2003Blue:
        return QStringLiteral("Office 2003 Blue");
    case tsOffice2003Silver:
        return QStringLiteral("Office 2003 Silver");
    case tsOffice2003Olive:
        return QStringLiteral("Office 2003 Olive");
    case tsOffice2003Classic:
        return QStringLiteral("Office 2003 Classic");
    case tsOffice2007Luna:
        return QStringLiteral("Office 2007 Luna");
    case tsOffice2007Obsidian:
        return QStringLiteral("Office 2007 Obsidian");
    case tsWindowsXP:
        return QStringLiteral("Windows XP");
    case tsOffice2007Silver:
        return QStringLiteral("Office 2007 Silver");
    case tsWindowsVista:
        return QStringLiteral("Windows Vista");
    case tsWindows7:
        return QStringLiteral("Windows 7");
    case tsOffice2010Blue:
        return QStringLiteral("Office 2010 Blue");
    case tsOffice2010Silver:
        return QStringLiteral("Office 2010 Silver");
    case tsOffice2010Black:
        return QStringLiteral("Office 2010 Black");
    case tsWindows8:
        return QStringLiteral("Windows 8");
    case tsOffice2013White:
        return QStringLiteral("Office 2013 White");
    case tsOffice2013LightGray:
        return QStringLiteral("Office 2013 Light Gray");
    case tsOffice2013Gray:
        return QStringLiteral("Office 2013 Gray");
    case tsWindows10:
        return QStringLiteral("Windows 10");
    case tsOffice2016White:
        return QStringLiteral("Office 2016 White");
    case tsOffice2016Gray:
        return QStringLiteral("Office 2016 Gray");
    case tsOffice2016Black:
        return QStringLiteral("Office 2016 Black");
    case tsOffice2019White:
        return QStringLiteral("Office 2019 White");
    case tsOffice2019Gray:
        return QStringLiteral("Office 2019 Gray");
    case tsOffice2019Black:
        return QStringLiteral("Office 2019 Black");
    default:
        return {};
    }
}

void TScrib_IF_Adv::ApplyTheme()
{
    const TTMSStyle chosen = StyleOfTheme(fTheme);
    TTMSStyle style = chosen;
    // Theme 0 (Office 2007 Luna) with host version 16 is family 1, so it becomes theme 19, Office
    // 2016 White.
    if (const int family = RetiredFamily(chosen)) {
        fTheme = ReplacementTheme(family, fExcelVersion);
        style = StyleOfTheme(fTheme);
        // The user is told only if the form's style really changes. The number is replaced either
        // way, so the next call finds a supported theme and stays quiet.
        if (style != afsMain->Style()) {
            afsMain->setStyle(style);
            message(QStringLiteral("Unsupported Theme"),
                    StyleName(chosen) + QStringLiteral(" is no longer supported. Changing to ") + StyleName(style),
                    rtl::TMsgDlgType::mtInformation);
        }
        // The setup theme follows, so that it does not keep the retired number.
        fSetupTheme = fTheme;
    }
    afsMain->setStyle(style);
    // The component is absent until the final form has handed it over; a theme applied earlier
    // reaches the form alone.
    if (m_takeoffInterface)
        m_takeoffInterface->setStyle(style);
}
