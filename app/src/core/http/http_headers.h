#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

// An ordered list of header fields whose names compare without regard to case ("Cookie" and
// "cookie" are one header).
class HttpHeaders {
public:
    using Item = QPair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Item> items);

    // Replaces every field of that name by one, kept at the place of the first.
    void set(const QByteArray &name, const QByteArray &value);
    void add(const QByteArray &name, const QByteArray &value);
    void remove(const QByteArray &name);
    bool contains(const QByteArray &name) const;
    std::optional<QByteArray> value(const QByteArray &name) const;
    QList<QByteArray> values(const QByteArray &name) const;
    // Every field of other set over this one.
    void merge(const HttpHeaders &other);

    const QList<Item> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool operator==(const HttpHeaders &) const = default;

private:
    QList<Item> m_items;
};
