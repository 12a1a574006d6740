#pragma once
// What the workspace suites share: messages answered by script through the one message dialog,
// and settings files in a temporary folder.
#include "dialogs/TestSupport.h"
#include "dialogs/ZavAdvMessageDlg.h"

#include <QTemporaryDir>
#include <deque>
#include <vector>

// Sends every message of a scope through a message dialog whose script records it and answers
// from a queue (OK, or Yes to a question, when the queue is empty).
class ScriptedMessages
{
public:
    ScriptedMessages()
        : m_dialog(nullptr), m_previous(TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
              asked.push_back(request);
              if (!answers.empty()) {
                  const int answer = answers.front();
                  answers.pop_front();
                  return answer;
              }
              return static_cast<int>(request.buttons.contains(rtl::mbYes) ? rtl::mrYes : rtl::mrOk);
          }))
    { }
    ~ScriptedMessages() { TZavAdvMessageDlg::SetMessageScript(m_previous); }
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    // The owner's message route: the message dialog's ZavMessageDlg.
    TZavMessageDialogEvent route()
    {
        return [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                      rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn def, int &result, QObject *) {
            result = m_dialog.ZavMessageDlg(caption, message, type, buttons, helpContext, def);
        };
    }
    // The same, as a plain question.
    int ask(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
            rtl::TMsgDlgBtn defaultButton = rtl::mbClose)
    {
        return m_dialog.ZavMessageDlg(caption, text, type, buttons, 0, defaultButton);
    }

    std::vector<TMessageRequest> asked;
    std::deque<int> answers;

private:
    TZavAdvMessageDlg m_dialog;
    TZavAdvMessageDlg::TMessageScript m_previous;
};

// A settings file in a folder of its own for one test.
struct TempSettings
{
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("ScribvaneXL.ini")); }
};
