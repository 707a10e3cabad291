/*
 * Answers requests for data from a cache first and from OnRenderData second. The list of offered
 * formats decides what may be asked for, and the cache holds the contents already known. Rendered
 * contents are not stored, so a later request renders again.
 */
#include "document/transfer/AsyncDataSource.h"

namespace boxmoor {

COleAsyncDataSource::COleAsyncDataSource() = default;
COleAsyncDataSource::~COleAsyncDataSource() = default;

void COleAsyncDataSource::Offer(QStringView format) {
    if (!m_offered.contains(format))
        m_offered.append(format.toString());
}

void COleAsyncDataSource::CacheData(QStringView format, const QByteArray& data) {
    Offer(format);
    m_cache.insert(format.toString(), data);
}

void COleAsyncDataSource::DelayRenderData(QStringView format) {
    Offer(format);
    // A cached value would win in retrieveData, so it must go for OnRenderData to be reached.
    m_cache.remove(format.toString());
}

void COleAsyncDataSource::SetData(QStringView format, const QByteArray& data) {
    // Cached first, so OnSetData can already read the new content back.
    CacheData(format, data);
    OnSetData(format, data);
}

QStringList COleAsyncDataSource::formats() const {
    return m_offered;
}

bool COleAsyncDataSource::hasFormat(const QString& format) const {
    return m_offered.contains(format);
}

QVariant COleAsyncDataSource::retrieveData(const QString& format, QMetaType) const {
    if (const auto cached = m_cache.constFind(format); cached != m_cache.cend())
        return *cached;
    if (!m_offered.contains(format))
        return {};
    if (std::optional<QByteArray> rendered = OnRenderData(format))
        return *rendered;
    return {};
}

std::optional<QByteArray> COleAsyncDataSource::OnRenderData(QStringView) const {
    return std::nullopt;
}

void COleAsyncDataSource::OnSetData(QStringView, const QByteArray&) {}

void COleAsyncDataSource::StartOperation() {
    m_inOperation = true;
    OnStartOperation();
}

void COleAsyncDataSource::EndOperation(HRESULT result, std::uint32_t effects) {
    m_inOperation = false;
    // Comes last: an override may release this object, so no member is touched afterwards.
    OnEndOperation(result, effects);
}

HRESULT COleAsyncDataSource::OnEndOperation(HRESULT, std::uint32_t) {
    return S_OK;
}

HRESULT COleAsyncDataSource::OnStartOperation() {
    return S_OK;
}

} // namespace boxmoor
