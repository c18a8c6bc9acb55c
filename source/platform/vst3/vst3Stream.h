#pragma once

#include "vst3Object.h"

#include <vector>

// Streams of bytes: a growable stream in memory, and little-endian field access for the
// state that plug-ins write into a host's stream.
namespace vst3
{
	class MemoryStream : public RefCounted<IBStream, ISizeableStream>
	{
	public:
		MemoryStream() = default;
		explicit MemoryStream(std::vector<uint8> bytes) : m_bytes(std::move(bytes)) {}

		const std::vector<uint8>& bytes() const { return m_bytes; }

		tresult queryInterface(const TUID iid, void** obj) override;

		tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
		tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
		tresult seek(int64 pos, int32 mode, int64* result) override;
		tresult tell(int64* pos) override;

		tresult getStreamSize(int64& size) override;
		tresult setStreamSize(int64 size) override;

	private:
		std::vector<uint8> m_bytes;
		int64 m_position = 0;
	};

	// Fixed-width fields, little-endian, at the stream's current position. Each is false
	// unless every byte was transferred.
	bool writeBytes(IBStream& stream, const void* bytes, int32 size);
	bool readBytes(IBStream& stream, void* bytes, int32 size);
	bool writeInt32(IBStream& stream, int32 value);
	bool readInt32(IBStream& stream, int32& value);
}
