#pragma once
// The message tables' UTF-8 texts as Qt strings, their {} places filled in
// order by the one Format (wording/format.h).

#include <QString>

#include <string>
#include <string_view>
#include <type_traits>

#include "wording/format.h"

namespace pelikor::knihovna {

[[nodiscard]] inline QString UiText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

namespace detail {
// Format writes values as an ostream does; a QString goes in as UTF-8.
template <typename T>
decltype(auto) Formattable(const T& value) {
  if constexpr (std::is_convertible_v<const T&, QString> && !std::is_arithmetic_v<T>)
    return QString(value).toStdString();
  else
    return (value);
}
}  // namespace detail

template <typename First, typename... Rest>
[[nodiscard]] QString UiText(std::string_view pattern, const First& first, const Rest&... rest) {
  return UiText(wording::Format(pattern, detail::Formattable(first), detail::Formattable(rest)...));
}

}  // namespace pelikor::knihovna
