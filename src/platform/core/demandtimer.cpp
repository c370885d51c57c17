/*
 * Keeps the owner's wish to run in m_running, apart from the QTimer, so that asleep differs from
 * stopped.
 */
#include "platform/core/demandtimer.h"

DemandTimer::DemandTimer(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &DemandTimer::timeout);
}

void DemandTimer::start()
{
    m_running = true;
    m_timer.start();
}

void DemandTimer::stop()
{
    m_running = false;
    m_timer.stop();
}

void DemandTimer::wake()
{
    // Starting an awake timer again would postpone its next tick.
    if (m_running && !m_timer.isActive())
        m_timer.start();
}
