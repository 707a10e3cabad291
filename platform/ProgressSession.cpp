/*
 * Ties a job's life to its session: opened on construction, worked on a separate thread, completed
 * through an event queued to the UI thread.
 */
#include "platform/ProgressRunner.h"

#include <QtCore/QThread>

namespace boxmoor {

ProgressSession::ProgressSession(IProgressJob& job, IProgressSurface& surface) : m_job(job) {
    m_job.Open(surface);
}

ProgressSession::~ProgressSession() {
    // Work must have returned before Close, since the worker still uses the job and this session.
    if (m_worker)
        m_worker->wait();
    m_job.Close();
}

void ProgressSession::Start(std::function<void(int endCode)> finished) {
    m_worker.reset(QThread::create([this, finished = std::move(finished)] {
        const HRESULT result = m_job.Work();
        QMetaObject::invokeMethod(
            &m_completionReceiver, [this, result, finished] { finished(m_job.Complete(result)); },
            Qt::QueuedConnection);
    }));
    m_worker->start();
}

void ProgressSession::Cancel() {
    m_job.Cancel();
}

} // namespace boxmoor
