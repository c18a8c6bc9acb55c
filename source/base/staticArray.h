#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// A fixed-size array whose at() stops the program on an out-of-range index in
// every build type: such an index is a programming error, never bad input.
template <typename T, std::size_t N>
class StaticArray
{
public:
	using value_type = T;

	static constexpr std::size_t size() { return N; }

	T& at(std::size_t index)
	{
		checkIndex(index);
		return m_items[index];
	}

	const T& at(std::size_t index) const
	{
		checkIndex(index);
		return m_items[index];
	}

	T& operator[](std::size_t index) { return at(index); }
	const T& operator[](std::size_t index) const { return at(index); }

	void fill(const T& value) { m_items.fill(value); }

	T* begin() { return m_items.data(); }
	T* end() { return m_items.data() + N; }
	const T* begin() const { return m_items.data(); }
	const T* end() const { return m_items.data() + N; }

	bool operator==(const StaticArray&) const = default;

private:
	static void checkIndex(std::size_t index)
	{
		if (index < N)
			return;
		std::fputs("index out of bounds!\n", stderr);
		std::abort();
	}

	std::array<T, N> m_items{};
};
