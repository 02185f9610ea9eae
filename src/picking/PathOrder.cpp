/*
 * Orders picture paths with letter case ignored. With the C locale it compares case-folded strings
 * directly; with any other locale it uses a case-insensitive QCollator with numeric mode off, so
 * "img10" sorts before "img9". Both branches of sorted use a stable sort, so equal entries keep
 * their input order.
 */
#include "picking/PathOrder.h"

#include <algorithm>
#include <numeric>
#include <vector>

PathOrder::PathOrder(const QLocale& locale)
    : m_collator(locale)
    , m_plain(locale.language() == QLocale::C)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
}

bool PathOrder::lessThan(const QString& a, const QString& b) const
{
    if (m_plain)
        return a.compare(b, Qt::CaseInsensitive) < 0;
    return m_collator.compare(a, b) < 0;
}

QStringList PathOrder::sorted(const QStringList& paths) const
{
    if (m_plain) {
        // Folding each path once is much cheaper than folding at every comparison.
        std::vector<QString> keys;
        keys.reserve(size_t(paths.size()));
        for (const QString& path : paths)
            keys.push_back(path.toCaseFolded());
        std::vector<qsizetype> order(size_t(paths.size()));
        // The indexes start as 0 to n-1. Sorting them by their keys and then reading the paths
        // through them returns the original strings, not the folded keys.
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::stable_sort(order.begin(), order.end(),
                         [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)] < keys[size_t(b)]; });
        QStringList result;
        result.reserve(paths.size());
        for (const qsizetype index : order)
            result.append(paths.at(index));
        return result;
    }
    QStringList result = paths;
    std::stable_sort(result.begin(), result.end(),
                     [this](const QString& a, const QString& b) { return m_collator.compare(a, b) < 0; });
    return result;
}
