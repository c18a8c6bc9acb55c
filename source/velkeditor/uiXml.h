#pragma once

#include <cstdint>

// The editor's UI description: the toolkit's XML document with every view of the template
// "Velkora" and its bitmaps as base64 PNG data. UTF-8, without a terminating zero. Made
// during the build by generators/uidesc.
namespace velkeditor
{
	const uint8_t* getData_uiXml();
	uint32_t getDataSize_uiXml();
}
