#pragma once
// The coroutine library types under one name: the browser build's libc++ still has them only
// as <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace eng
#else
#include <experimental/coroutine>
namespace eng {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace eng
#endif
