// velkora-embed: turns a data file made during the build into a C++ source that
// serves it as <namespace>::getData_<name>() and <namespace>::getDataSize_<name>(),
// declared in HEADER.
//
// usage: velkora-embed INPUT NAMESPACE NAME HEADER OUTPUT.cpp

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
	if (argc != 6)
	{
		std::fprintf(stderr, "usage: velkora-embed INPUT NAMESPACE NAME HEADER OUTPUT.cpp\n");
		return 2;
	}
	std::ifstream input(argv[1], std::ios::binary);
	if (!input)
	{
		std::fprintf(stderr, "velkora-embed: cannot open %s\n", argv[1]);
		return 1;
	}
	const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
	const std::string space = argv[2];
	const std::string name = argv[3];
	const char* const outputPath = argv[5];

	std::ofstream out(outputPath);
	out << "// Made by velkora-embed from " << argv[1] << "; do not edit.\n"
	    << "#include \"" << argv[4] << "\"\n\n"
	    << "namespace " << space << "\n{\n\tnamespace\n\t{\n"
	    << "\t\t// A string literal compiles much faster than a brace list of this size.\n"
	    << "\t\tconst char g_" << name << "[] =\n";
	constexpr size_t kBytesPerLine = 32;
	for (size_t line = 0; line < bytes.size() || line == 0; line += kBytesPerLine)
	{
		out << "\t\t    \"";
		for (size_t i = line; i < bytes.size() && i < line + kBytesPerLine; ++i)
		{
			static const char* const hex = "0123456789abcdef";
			out << "\\x" << hex[bytes[i] >> 4] << hex[bytes[i] & 15];
		}
		out << "\"\n";
	}
	out << "\t\t    ;\n\t}\n\n"
	    << "\tconst uint8_t* getData_" << name << "()\n\t{\n"
	    << "\t\treturn reinterpret_cast<const uint8_t*>(g_" << name << ");\n\t}\n\n"
	    << "\tuint32_t getDataSize_" << name << "()\n\t{\n"
	    << "\t\treturn " << bytes.size() << "u;\n\t}\n}\n";
	out.close();
	if (!out)
	{
		std::fprintf(stderr, "velkora-embed: cannot write %s\n", outputPath);
		return 1;
	}
	return 0;
}
