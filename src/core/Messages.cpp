/*
 * Test double: keeps each text and answers from the queue, then the default.
 */
#include "core/Messages.h"

void RecordingMessages::show(const QString& text, Icon)
{
    m_texts.append(text);
}

Messages::Answer RecordingMessages::ask(const QString& text, Buttons, Icon)
{
    m_texts.append(text);
    return m_answers.isEmpty() ? m_default : m_answers.takeFirst();
}
