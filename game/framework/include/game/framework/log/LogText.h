#pragma once
// What the log classes share: the text form of "any object" and the switch macro of each build
// symbol. A call whose symbol is off expands to nothing, so its arguments are never evaluated.
#include <fmt/format.h>

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

namespace hayfield::logtext {

template <class T>
std::string Text(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(v));
    else if constexpr (std::is_same_v<T, bool>)
        return v ? "True" : "False";
    else if constexpr (std::is_pointer_v<T>)
        return v ? fmt::format("{}", static_cast<const void*>(v)) : std::string("null");
    else
        return fmt::format("{}", v);
}

}  // namespace hayfield::logtext

#ifdef DEBUG_ENGINE
#define HF_IF_DEBUG_ENGINE(...) __VA_ARGS__
#else
#define HF_IF_DEBUG_ENGINE(...) ((void)0)
#endif
#ifdef ENGINE_DEBUG_LOG
#define HF_IF_ENGINE_DEBUG_LOG(...) __VA_ARGS__
#else
#define HF_IF_ENGINE_DEBUG_LOG(...) ((void)0)
#endif
#ifdef Nel_DEBUG_LOG
#define HF_IF_Nel_DEBUG_LOG(...) __VA_ARGS__
#else
#define HF_IF_Nel_DEBUG_LOG(...) ((void)0)
#endif
#ifdef Nel_DEBUG_LOG_WARNING
#define HF_IF_Nel_DEBUG_LOG_WARNING(...) __VA_ARGS__
#else
#define HF_IF_Nel_DEBUG_LOG_WARNING(...) ((void)0)
#endif
#ifdef Nel_DEBUG_LOG_ERROR
#define HF_IF_Nel_DEBUG_LOG_ERROR(...) __VA_ARGS__
#else
#define HF_IF_Nel_DEBUG_LOG_ERROR(...) ((void)0)
#endif
#ifdef DEBUG_DB_LOG
#define HF_IF_DEBUG_DB_LOG(...) __VA_ARGS__
#else
#define HF_IF_DEBUG_DB_LOG(...) ((void)0)
#endif
#ifdef DEBUG_Ad_LOG
#define HF_IF_DEBUG_Ad_LOG(...) __VA_ARGS__
#else
#define HF_IF_DEBUG_Ad_LOG(...) ((void)0)
#endif
#ifdef DB_LOG
#define HF_IF_DB_LOG(...) __VA_ARGS__
#else
#define HF_IF_DB_LOG(...) ((void)0)
#endif
#ifdef AD_LOG
#define HF_IF_AD_LOG(...) __VA_ARGS__
#else
#define HF_IF_AD_LOG(...) ((void)0)
#endif
