/*
 * Defines the kinds, buttons and results of a message box. A button's enum value is its bit
 * position in a set, so a set is compared and handed on as one 32-bit number. Results are numbered
 * apart from buttons (mbYes is 0, mrYes is 6), so code that shows a box has to map one to the
 * other.
 */
#pragma once
#include <cstdint>
#include <initializer_list>

// Message-box vocabulary shared by every component that asks its owner to show a message.
namespace rtl {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The order fixes each button's bit, so inserting one in the middle changes what bits() yields;
// values must stay below 32.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

// A set of buttons, one bit per TMsgDlgBtn.
class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        // mbYes and mbNo give 1 | 2 = 3; a repeated button changes nothing.
        for (TMsgDlgBtn b : buttons)
            m_bits |= 1u << b;
    }
    constexpr bool contains(TMsgDlgBtn b) const { return (m_bits >> b) & 1u; }
    constexpr void include(TMsgDlgBtn b) { m_bits |= 1u << b; }
    constexpr void exclude(TMsgDlgBtn b) { m_bits &= ~(1u << b); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr uint32_t bits() const { return m_bits; }
    constexpr bool operator==(const TMsgDlgButtons &) const = default;

private:
    uint32_t m_bits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The result of a modal window.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrTryAgain = 10,
    mrContinue = 11,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14
};

} // namespace rtl
