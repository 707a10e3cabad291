#pragma once

#include "engine/Result.h"

#include <QHash>
#include <QMimeData>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace boxmoor {

// A data object that renders its formats when a receiver asks for them:
// each format is either cached (rendered once, when it is offered) or
// offered for rendering on request through OnRenderData. A receiver of the
// same process may write data back (SetData), which is cached so that it
// can be read again, and handed to OnSetData.
//
// It also carries the protocol of a receiver that takes the data in the
// background: it starts the operation, works while the program's loop runs,
// and ends the operation with what it did.
class COleAsyncDataSource : public QMimeData {
public:
    COleAsyncDataSource();
    ~COleAsyncDataSource() override;

    // Offers the format with this content.
    void CacheData(QStringView format, const QByteArray& data);
    // Offers the format; OnRenderData makes its content when asked.
    void DelayRenderData(QStringView format);
    // A receiver's write-back: cached under the format, then OnSetData.
    void SetData(QStringView format, const QByteArray& data);

    QStringList formats() const override;
    bool hasFormat(const QString& format) const override;

    void SetAsyncMode(bool async) { m_async = async; }
    bool GetAsyncMode() const { return m_async; }
    void StartOperation();
    bool InOperation() const { return m_inOperation; }
    void EndOperation(HRESULT result, std::uint32_t effects);

    virtual HRESULT OnEndOperation(HRESULT result, std::uint32_t effects);
    virtual HRESULT OnStartOperation();
    virtual bool IsInOperation() const { return m_inOperation; }

protected:
    // The content of an offered format that is not cached; nothing refuses
    // the request.
    virtual std::optional<QByteArray> OnRenderData(QStringView format) const;
    virtual void OnSetData(QStringView format, const QByteArray& data);

    QVariant retrieveData(const QString& format, QMetaType type) const override;

private:
    void Offer(QStringView format);

    QStringList m_offered; // in the order they were offered
    QHash<QString, QByteArray> m_cache;
    bool m_inOperation = false;
    bool m_async = false;
};

} // namespace boxmoor
