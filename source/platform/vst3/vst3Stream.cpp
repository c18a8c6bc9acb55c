/*
 * Implements a byte stream held in a vector with a free cursor, plus little-endian helpers that
 * work on any IBStream. Reads stop at the end without error, writes grow the vector, and seeks may
 * go past the end. The read and write helpers turn a short transfer into false, so callers need
 * only test their result.
 */
#include "vst3Stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace vst3
{
	tresult MemoryStream::queryInterface(const TUID iid, void** obj)
	{
		// FUnknown is answered through the IBStream base, so every query for it yields the same
		// pointer.
		IBStream* stream = this;
		if (answerInterface<FUnknown>(iid, obj, stream) || answerInterface<IBStream>(iid, obj, stream) ||
		    answerInterface<ISizeableStream>(iid, obj, this))
			return kResultOk;
		return noInterface(obj);
	}

	tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
	{
		if (numBytesRead)
			*numBytesRead = 0;
		if (numBytes < 0 || (numBytes > 0 && !buffer))
			return kInvalidArgument;
		// A cursor at or past the end leaves nothing to read. With 10 bytes and the cursor at 8, a
		// request for 4 copies 2 and reports 2.
		const int64 available = std::max<int64>(0, static_cast<int64>(m_bytes.size()) - m_position);
		const auto count = static_cast<int32>(std::min<int64>(numBytes, available));
		if (count > 0)
			std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(count));
		m_position += count;
		if (numBytesRead)
			*numBytesRead = count;
		return kResultOk;
	}

	tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
	{
		if (numBytesWritten)
			*numBytesWritten = 0;
		if (numBytes < 0 || (numBytes > 0 && !buffer))
			return kInvalidArgument;
		const int64 end = m_position + numBytes;
		try
		{
			// A write after a seek past the end grows the vector, and resize zero-fills the gap.
			// If resize throws, the stream is left as it was.
			if (end > static_cast<int64>(m_bytes.size()))
				m_bytes.resize(static_cast<size_t>(end));
		}
		catch (const std::exception&)
		{
			return kOutOfMemory;
		}
		if (numBytes > 0)
			std::memcpy(m_bytes.data() + m_position, buffer, static_cast<size_t>(numBytes));
		m_position = end;
		if (numBytesWritten)
			*numBytesWritten = numBytes;
		return kResultOk;
	}

	tresult MemoryStream::seek(int64 pos, int32 mode, int64* result)
	{
		int64 origin = 0;
		if (mode == kIBSeekCur)
			origin = m_position;
		else if (mode == kIBSeekEnd)
			origin = static_cast<int64>(m_bytes.size());
		else if (mode != kIBSeekSet)
			return kInvalidArgument;
		// Only a negative result is refused; a position past the end is allowed and later filled
		// in by a write.
		if (origin + pos < 0)
			return kInvalidArgument;
		m_position = origin + pos;
		if (result)
			*result = m_position;
		return kResultOk;
	}

	tresult MemoryStream::tell(int64* pos)
	{
		if (!pos)
			return kInvalidArgument;
		*pos = m_position;
		return kResultOk;
	}

	tresult MemoryStream::getStreamSize(int64& size)
	{
		size = static_cast<int64>(m_bytes.size());
		return kResultOk;
	}

	tresult MemoryStream::setStreamSize(int64 size)
	{
		if (size < 0)
			return kInvalidArgument;
		try
		{
			m_bytes.resize(static_cast<size_t>(size));
		}
		catch (const std::exception&)
		{
			return kOutOfMemory;
		}
		return kResultOk;
	}

	bool writeBytes(IBStream& stream, const void* bytes, int32 size)
	{
		int32 written = 0;
		return stream.write(const_cast<void*>(bytes), size, &written) == kResultOk && written == size;
	}

	bool readBytes(IBStream& stream, void* bytes, int32 size)
	{
		int32 read = 0;
		return stream.read(bytes, size, &read) == kResultOk && read == size;
	}

	bool writeInt32(IBStream& stream, int32 value)
	{
		const auto bits = static_cast<uint32>(value);
		// Least significant byte first, so 0x01020304 is written as 04 03 02 01.
		const uint8 bytes[4] = {uint8(bits), uint8(bits >> 8), uint8(bits >> 16), uint8(bits >> 24)};
		return writeBytes(stream, bytes, sizeof(bytes));
	}

	bool readInt32(IBStream& stream, int32& value)
	{
		uint8 bytes[4];
		if (!readBytes(stream, bytes, sizeof(bytes)))
			return false;
		// bytes[3] is widened to uint32 before its shift, because an int-promoted byte of 0x80 or
		// more shifted by 24 would overflow int; the other bytes fit.
		value = static_cast<int32>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32(bytes[3]) << 24);
		return true;
	}
}
