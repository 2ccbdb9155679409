#include "reports/CurrentRowKeeper.h"

#include "data/Dataset.h"
#include "platform/ErrorBox.h"

namespace vitrana {

CurrentRowKeeper::CurrentRowKeeper(Dataset *dataSet, const ErrorBox &errors)
    : m_dataSet(dataSet), m_row(dataSet ? dataSet->currentRow() : -1), m_errors(errors)
{
}

CurrentRowKeeper::~CurrentRowKeeper()
{
    // Reached from a window's destructor inside an event handler: a
    // failure is shown, never thrown on.
    m_errors.guard([this] { restore(); });
}

void CurrentRowKeeper::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    if (!m_dataSet || !m_dataSet->isOpen() || m_row < 0)
        return;
    m_dataSet->setRecNo(m_row + 1);
}

} // namespace vitrana
