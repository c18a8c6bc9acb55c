// velkora-factory: compiles the factory banks into the system-exclusive dumps that the
// library embeds.
//
// usage: velkora-factory OUTDIR
//
// Writes OUTDIR/<bank>.syx for VELKINT, A101 ... J103 (three all-block dumps each: singles
// 1-32, singles 33-64, multis 1-32) and Tesmo (200 one-block single dumps converted from
// the sister module's 76-byte records).

#include "banks.h"

#include "velklib/velksysex.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	using velklib::Sysex;

	constexpr uint8_t kChannel = 0;
	constexpr unsigned kHalfBank = 32;
	constexpr unsigned kTesmoRecordSize = 76;
	constexpr unsigned kTesmoNumbers = 64; // one-block dumps number the singles 0..63
	constexpr unsigned kMuteByte = 22;     // the single record's byte that a sister-module record lacks

	void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& message)
	{
		out.insert(out.end(), message.begin(), message.end());
	}

	std::vector<uint8_t> cardDumps(const factory::Bank& bank)
	{
		const auto& singles = bank.singles();
		const std::vector<velklib::SinglePreset> upper(singles.begin(), singles.begin() + kHalfBank);
		const std::vector<velklib::SinglePreset> lower(singles.begin() + kHalfBank, singles.end());
		std::vector<uint8_t> out, message;
		if (!Sysex::writeSingles(message, upper, kChannel, velklib::InternalUpper, 0))
			factory::designError("cannot write singles 1-32");
		append(out, message);
		if (!Sysex::writeSingles(message, lower, kChannel, velklib::InternalLower, 0))
			factory::designError("cannot write singles 33-64");
		append(out, message);
		if (!Sysex::writeMultis(message, bank.multis(), kChannel, velklib::InternalUpper, 0))
			factory::designError("cannot write the multis");
		append(out, message);
		return out;
	}

	// The sister module stores a single without its name, mute byte and checksum.
	std::vector<uint8_t> tesmoRecord(const velklib::SinglePreset& single)
	{
		uint8_t record[velklib::kSingleRecordSize];
		velklib::writeSingle(record, single);
		std::vector<uint8_t> data(record + velklib::kNameLength, record + kMuteByte);
		data.insert(data.end(), record + kMuteByte + 1, record + velklib::kSingleRecordSize - 1);
		if (data.size() != kTesmoRecordSize)
			factory::designError("sister-module record of wrong size");
		return data;
	}

	std::vector<uint8_t> tesmoDumps(const factory::Bank& bank)
	{
		std::vector<uint8_t> out, message;
		const auto& singles = bank.singles();
		for (unsigned i = 0; i < singles.size(); ++i)
		{
			const auto data = tesmoRecord(singles[i]);
			const auto number = static_cast<uint8_t>(i % kTesmoNumbers);
			if (!Sysex::convertTesmoPreset(message, kChannel, number, singles[i].name, data.data(), kTesmoRecordSize))
				factory::designError(std::string("cannot convert ") + singles[i].name);
			append(out, message);
		}
		return out;
	}

	void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
	{
		std::ofstream file(path, std::ios::binary);
		file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
		file.close();
		if (!file)
			factory::designError("cannot write " + path.string());
	}
}

int main(int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: velkora-factory OUTDIR\n");
		return 2;
	}
	const std::filesystem::path dir = argv[1];
	std::filesystem::create_directories(dir);

	for (const factory::NamedBank& named : factory::library())
	{
		const bool sisterModule = named.bank.multis().empty();
		writeFile(dir / (std::string(named.name) + ".syx"),
		          sisterModule ? tesmoDumps(named.bank) : cardDumps(named.bank));
	}
	return 0;
}
