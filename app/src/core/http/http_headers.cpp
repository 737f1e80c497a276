/*
 * Keeps header fields in a plain list that is searched from the front, with names compared without
 * case. set() and merge() leave one field for each name they touch, while add() lets a name
 * repeat; value() then gives the first and values() gives them all in order.
 */
#include "core/http/http_headers.h"

namespace {
bool same(const QByteArray &a, const QByteArray &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

HttpHeaders::HttpHeaders(std::initializer_list<Item> items) {
    for (const Item &item : items)
        set(item.first, item.second);
}

void HttpHeaders::set(const QByteArray &name, const QByteArray &value) {
    qsizetype first = -1;
    for (qsizetype i = 0; i < m_items.size();) {
        if (same(m_items[i].first, name)) {
            if (first < 0) {
                first = i;
                m_items[i] = {name, value};
                ++i;
            } else {
                // i stays put, because the next field has just moved into this place. Setting a on
                // the list A, B, a, C leaves the new a, B, C.
                m_items.removeAt(i);
            }
        } else {
            ++i;
        }
    }
    if (first < 0)
        m_items.append({name, value});
}

void HttpHeaders::add(const QByteArray &name, const QByteArray &value) {
    m_items.append({name, value});
}

void HttpHeaders::remove(const QByteArray &name) {
    m_items.removeIf([&](const Item &item) { return same(item.first, name); });
}

bool HttpHeaders::contains(const QByteArray &name) const {
    return value(name).has_value();
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray &name) const {
    for (const Item &item : m_items) {
        if (same(item.first, name))
            return item.second;
    }
    return std::nullopt;
}

QList<QByteArray> HttpHeaders::values(const QByteArray &name) const {
    QList<QByteArray> out;
    for (const Item &item : m_items) {
        if (same(item.first, name))
            out.append(item.second);
    }
    return out;
}

// Going through set() means that a name repeated in other ends up here once, with its last value.
void HttpHeaders::merge(const HttpHeaders &other) {
    for (const Item &item : other.m_items)
        set(item.first, item.second);
}
