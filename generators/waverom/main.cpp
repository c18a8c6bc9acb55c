// velkora-waverom: makes the wave ROM, our own set of 256 waveforms, as a RIFF WAVE image.
//
// usage: velkora-waverom OUTPUT.wav

#include "romImage.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: velkora-waverom OUTPUT.wav\n");
		return 2;
	}
	try
	{
		const auto image = waverom::makeRomImage();
		std::ofstream out(argv[1], std::ios::binary);
		out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
		out.close();
		if (!out)
		{
			std::fprintf(stderr, "velkora-waverom: cannot write %s\n", argv[1]);
			return 1;
		}
	}
	catch (const std::exception& error)
	{
		std::fprintf(stderr, "velkora-waverom: %s\n", error.what());
		return 1;
	}
	return 0;
}
