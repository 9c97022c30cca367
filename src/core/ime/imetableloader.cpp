#include "core/ime/imetableloader.h"

#include <QThread>

#include <algorithm>

ImeTableLoader::ImeTableLoader(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<std::shared_ptr<const ImeTable>>("std::shared_ptr<const ImeTable>");
}

ImeTableLoader::~ImeTableLoader()
{
    for (QThread *worker : workers_) {
        worker->wait();
        delete worker;
    }
}

void ImeTableLoader::load(const QString &path)
{
    const int serial = ++serial_;
    loading_ = true;
    // The destructor waits for every worker, so the loader outlives the worker's posting; a posted
    // result that finds the loader gone is dropped with the loader's events.
    QThread *worker = QThread::create([this, path, serial] {
        std::shared_ptr<const ImeTable> table = ImeTable::loadFile(path);
        QMetaObject::invokeMethod(
            this,
            [this, table, path, serial] {
                if (serial != serial_)
                    return;
                loading_ = false;
                emit loaded(table, path);
            },
            Qt::QueuedConnection);
    });
    workers_.push_back(worker);
    connect(worker, &QThread::finished, this, [this, worker] {
        workers_.erase(std::remove(workers_.begin(), workers_.end(), worker), workers_.end());
        worker->deleteLater();
    });
    worker->start();
}
