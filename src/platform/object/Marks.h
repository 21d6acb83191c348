#pragma once

// The marks that the binding generator reads. The compiler sees none of them but PATCHABLE.

#ifdef VESK_BINDGEN
#define VESK_MARK(text) __attribute__((annotate("vesk:" text)))
#else
#define VESK_MARK(text)
#endif

/// Registers a class, an enumeration or an alias of a class template under a dotted namespace, and binds its public
/// members. A nested type leaves the namespace out.
#define SCRIPT_CLASS(...) VESK_MARK("class=" __VA_ARGS__)

/// The same for an abstract class that does not derive from Object. A Lua table may implement it.
#define SCRIPT_INTERFACE(...) VESK_MARK("interface=" __VA_ARGS__)

/// `T name() const` and `void setName(T)` read as the field `name` in Lua.
#define PROPERTY VESK_MARK("property")

/// A static factory that Lua calls as the constructor, for objects that start work as soon as they exist.
#define CONSTRUCTOR VESK_MARK("constructor")

/// Gives a member another name in Lua and in content.
#define SCRIPT_NAME(name) VESK_MARK("name=" name)

/// Keeps a public member out of the registry.
#define NO_SCRIPT VESK_MARK("hidden")

/// A private field that content fills and instantiation copies, as they do public ones. `_size` is "size" in content.
#define STORED VESK_MARK("stored")

/// A public field that scripts reach but content and instantiation leave alone.
#define TRANSIENT VESK_MARK("transient")

/// A private method that `SceneObject::SendMessage` may call, as it may any public one.
#define MESSAGE VESK_MARK("message")

/// A reference parameter that Lua does not pass and gets back as a further result. An unmarked one is in-out.
#define OUT VESK_MARK("out")

/// Lets a downloaded patch replace an out-of-line method.
#ifdef __clang__
#define PATCHABLE __attribute__((weak, noinline, patchable_function_entry(16)))
#else
#define PATCHABLE
#endif
