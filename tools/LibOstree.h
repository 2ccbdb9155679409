#pragma once

// What the catalogue tool's OSTree classes share of libostree: its errors, strings
// and values owned as C++ objects, and a repository opened for one call.
// Internal to tools/: the browser never loads libostree.

#include <utility>

#include <QFile>
#include <QString>

#include <fcntl.h>

#include <ostree.h>

#include "platform/Error.h"

namespace vitrana::libostree {

// Where libostree reports a failure, and the Error it becomes.
class GErrorSlot
{
public:
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot &) = delete;
    GErrorSlot &operator=(const GErrorSlot &) = delete;
    ~GErrorSlot() { g_clear_error(&m_error); }
    GError **out()
    {
        g_clear_error(&m_error);
        return &m_error;
    }
    Error failure(const char *what, const QString &repository) const
    {
        return Error(QStringLiteral("ostree %1 in \"%2\": %3")
                         .arg(QLatin1String(what), repository,
                              m_error ? QString::fromUtf8(m_error->message) : QStringLiteral("failed")));
    }

private:
    GError *m_error = nullptr;
};

// A string libostree hands over, freed with it.
class CString
{
public:
    explicit CString(char *text) : m_text(text) {}
    CString(const CString &) = delete;
    CString &operator=(const CString &) = delete;
    ~CString() { g_free(m_text); }
    explicit operator bool() const { return m_text != nullptr; }
    QString text() const { return m_text ? QString::fromUtf8(m_text) : QString(); }

private:
    char *m_text;
};

// A value libostree hands over, one reference of it.
class Variant
{
public:
    explicit Variant(GVariant *value = nullptr) : m_value(value) {}
    Variant(Variant &&other) noexcept : m_value(std::exchange(other.m_value, nullptr)) {}
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    ~Variant()
    {
        if (m_value)
            g_variant_unref(m_value);
    }
    explicit operator bool() const { return m_value != nullptr; }
    GVariant *get() const { return m_value; }

private:
    GVariant *m_value;
};
using CommitVariant = Variant;

// A repository opened with libostree for one call: the questions a sync
// asks of its own repository, each of which took a process of ostree (and
// for "show", a round of gpg processes checking the signature again).
// Each call opens its own, so any thread may.
class OpenedRepository
{
public:
    OpenedRepository(const QString &path, const char *what) : m_path(path), m_what(what)
    {
        GErrorSlot error;
        m_repo = ostree_repo_open_at(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, error.out());
        if (!m_repo)
            throw error.failure(what, path);
    }
    OpenedRepository(const OpenedRepository &) = delete;
    OpenedRepository &operator=(const OpenedRepository &) = delete;
    ~OpenedRepository() { g_object_unref(m_repo); }
    OstreeRepo *get() const { return m_repo; }

    // The checksum a ref ("branch", "remote:branch") or checksum names;
    // empty when there is no such ref.
    QString resolve(const QString &ref) const
    {
        GErrorSlot error;
        char *checksum = nullptr;
        if (!ostree_repo_resolve_rev(m_repo, ref.toUtf8().constData(), TRUE, &checksum, error.out()))
            throw error.failure(m_what, m_path);
        return CString(checksum).text();
    }

    // The commit object; empty when the repository does not hold it.
    CommitVariant commit(const QString &checksum) const
    {
        GErrorSlot error;
        GVariant *variant = nullptr;
        if (!ostree_repo_load_variant_if_exists(m_repo, OSTREE_OBJECT_TYPE_COMMIT, checksum.toUtf8().constData(),
                                                &variant, error.out()))
            throw error.failure(m_what, m_path);
        return CommitVariant(variant);
    }

private:
    QString m_path;
    const char *m_what;
    OstreeRepo *m_repo = nullptr;
};

} // namespace vitrana::libostree
