#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every message box and question of the program goes through this interface.
// The program shows real boxes (titled "Lumivo"); tests install a
// RecordingMessages that keeps the texts and gives the answers they want.
class Messages {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // YesNoDefaultNo: Yes and No, with No the button Return presses; for
    // questions whose Yes throws something away.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Messages() = default;

    // A box with only an OK button.
    virtual void show(const QString& text, Icon icon = Icon::None) = 0;
    // A question; gives the button the user pressed (Cancel or No for the close box).
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question) = 0;
};

// Keeps every text shown or asked, answers questions from a queue of prepared
// answers (then with the default answer).
class RecordingMessages final : public Messages {
public:
    void show(const QString& text, Icon icon = Icon::None) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question) override;

    void queueAnswer(Answer answer) { m_answers.append(answer); }
    void setDefaultAnswer(Answer answer) { m_default = answer; }

    const QStringList& texts() const { return m_texts; }
    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    int count() const { return int(m_texts.size()); }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    QList<Answer> m_answers;
    Answer m_default = Answer::Ok;
};
