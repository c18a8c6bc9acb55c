/*
 * Maps raw parameter values, keys and velocities to seconds, gains, hertz, semitones and curve
 * values. Some tables are literal; others are built at compile time. The line tables round a
 * piecewise-linear line through breakpoints, the key-scaling curves place a ramp between a run of
 * zeros and a run of the top value, and the hertz table inverts seconds. The accessors clamp their
 * index to the table, so an out-of-range byte reads an end entry rather than past the table.
 * Several of them chain tables, as velocityWithStrength does with g_bufTesmo_08855.
 */
#include "velkconversion.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace velklib
{
	namespace
	{
		// A breakpoint of a line table: x is the table position, y the value there.
		struct Point
		{
			int x;
			int y;
		};

		// The value at x of the line through `points` (x ascending), to the nearest integer,
		// halves going up.
		constexpr uint16_t interpolate(std::initializer_list<Point> points, int x)
		{
			const Point* a = points.begin();
			// Stops at the first segment whose end is not below x; x must not exceed the last
			// point's x, and the list needs at least two points.
			while (x > a[1].x)
				++a;
			// Consecutive points must have different x, or span is zero.
			const int span = a[1].x - a->x;
			// The interpolated value times span, kept integral so the rounding below is exact.
			const int scaled = a->y * span + (a[1].y - a->y) * (x - a->x);
			// Adding span before dividing by 2 × span rounds to nearest for non-negative values.
			// Between (0, 16) and (25, 1100) at x = 10, scaled = 16 × 25 + 1084 × 10 = 11240, and
			// (22480 + 25) / 50 = 450, against an exact 449.6.
			return static_cast<uint16_t>((2 * scaled + span) / (2 * span));
		}

		// 101 entries; entry i lies at position xOf(i) of the line.
		template <typename XOf>
		constexpr std::array<uint16_t, 101> lineTable(std::initializer_list<Point> points, XOf xOf)
		{
			std::array<uint16_t, 101> table{};
			// Entry i takes the line's value at xOf(i), for i from 0 to 100.
			for (int i = 0; i < 101; ++i)
				table[i] = interpolate(points, xOf(i));
			return table;
		}

		constexpr int identity(int i) { return i; }
		// Folds around 50: i = 0 and i = 100 give 50, and i = 50 gives 0, so a table built with it
		// is symmetric about entry 50.
		constexpr int distanceFromCentre(int i) { return i < 50 ? 50 - i : i - 50; }

		// Curve c of g_ksCurves occupies entries c × 128 through c × 128 + 127, one per key.
		constexpr unsigned kKeys = 128;
		constexpr uint8_t kKsTop = 127;

		// A key-scaling curve: 0 below `firstKey`, then `ramp`, then the top up to the last key.
		constexpr void placeKsCurve(std::array<uint8_t, 5 * kKeys>& curves, unsigned curve, unsigned firstKey,
		                            std::initializer_list<uint8_t> ramp)
		{
			// firstKey + ramp.size() must not exceed kKeys.
			uint8_t* keys = curves.data() + curve * kKeys;
			std::fill(keys, keys + firstKey, 0);
			std::copy(ramp.begin(), ramp.end(), keys + firstKey);
			std::fill(keys + firstKey + ramp.size(), keys + kKeys, kKsTop);
		}

		constexpr std::array<uint8_t, 5 * kKeys> makeKsCurves()
		{
			std::array<uint8_t, 5 * kKeys> curves{};
			// clang-format off
			placeKsCurve(curves, 0, 37, {
			    2, 4, 6, 8, 11, 13, 15, 17, 19, 21, 23, 25, 28, 30, 32, 34,
			    36, 38, 40, 42, 44, 47, 49, 51, 53, 55, 57, 59, 61, 63, 66, 68,
			    70, 72, 74, 76, 78, 80, 83, 85, 87, 89, 91, 93, 95, 97, 99, 102,
			    104, 106, 108, 110, 112, 114, 116, 119, 121, 123, 125, 127});
			// Each 60-value ramp starting at key 37 ends at key 96, so keys 97..127 hold kKsTop.
			placeKsCurve(curves, 1, 37, {
			    1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 14,
			    15, 16, 17, 18, 19, 20, 20, 21, 22, 23, 24, 25, 26, 27, 28, 28,
			    29, 30, 31, 32, 35, 37, 40, 43, 45, 48, 51, 53, 56, 59, 61, 64,
			    69, 75, 80, 85, 90, 96, 101, 106, 111, 117, 122, 127});
			placeKsCurve(curves, 2, 37, {
			    5, 11, 16, 21, 27, 32, 37, 43, 48, 53, 59, 64, 67, 69, 72, 75,
			    77, 80, 83, 85, 88, 91, 93, 96, 97, 98, 99, 99, 100, 101, 102, 103,
			    104, 105, 105, 106, 107, 108, 109, 110, 111, 112, 112, 113, 114, 115, 116, 117,
			    118, 118, 119, 120, 121, 122, 123, 124, 124, 125, 126, 127});
			// The 23-value ramp covers keys 55..77, and the top starts at key 78.
			placeKsCurve(curves, 3, 55, {
			    5, 11, 16, 21, 26, 32, 37, 42, 48, 53, 58, 64, 69, 74, 79, 85,
			    90, 95, 101, 106, 111, 116, 122});
			// With an empty ramp, this curve steps from 0 below key 66 to kKsTop from key 66 up.
			placeKsCurve(curves, 4, 66, {});
			// clang-format on
			return curves;
		}

		// The entry at `index`, or the last entry for an index beyond the table.
		template <typename T, std::size_t N>
		constexpr T clampedEntry(const std::array<T, N>& table, unsigned index)
		{
			// A 101-entry table read at 200 gives entry 100.
			return table[std::min<unsigned>(index, N - 1)];
		}
	}

	// clang-format off
	constexpr std::array<float, 101> envAttackToSeconds = {
		0.0f, 0.000142857f, 0.000285714f, 0.000428571f, 0.000571429f, 0.000714286f, 0.000857143f, 0.001f,
		0.0015f, 0.002f, 0.003f, 0.004f, 0.005f, 0.007f, 0.009f, 0.012f,
		0.016f, 0.02f, 0.026f, 0.033f, 0.038f, 0.045f, 0.051f, 0.057f,
		0.063f, 0.07f, 0.076f, 0.083f, 0.09f, 0.099f, 0.109f, 0.121f,
		0.134f, 0.149f, 0.17f, 0.212f, 0.229169f, 0.247729f, 0.267791f, 0.289479f,
		0.312923f, 0.338265f, 0.36566f, 0.395273f, 0.427285f, 0.461889f, 0.499296f, 0.539732f,
		0.583443f, 0.630694f, 0.681772f, 0.736986f, 0.796672f, 0.861192f, 0.930936f, 1.00633f,
		1.08783f, 1.17593f, 1.27116f, 1.37411f, 1.48539f, 1.60569f, 1.73573f, 1.8763f,
		2.02825f, 2.19251f, 2.37008f, 2.56202f, 2.76951f, 2.9938f, 3.23626f, 3.49835f,
		3.78167f, 4.08794f, 4.419f, 4.77688f, 5.16375f, 5.58194f, 6.034f, 6.52267f,
		7.05092f, 7.62195f, 8.23922f, 8.90649f, 9.62779f, 10.4075f, 11.2504f, 12.1615f,
		13.1464f, 14.2111f, 15.362f, 16.6061f, 17.951f, 19.4048f, 20.9763f, 22.6751f,
		24.5115f, 26.4966f, 28.6424f, 30.9621f, 33.4696f,
	};

	// Read by envDecayTime, one entry per parameter value 0..100.
	constexpr std::array<float, 101> envDecayToSeconds = {
		0.00364583f, 0.01f, 0.01f, 0.014f, 0.015f, 0.016f, 0.019f, 0.02f,
		0.023f, 0.026f, 0.028f, 0.03f, 0.037f, 0.044f, 0.046f, 0.057f,
		0.065f, 0.084f, 0.101f, 0.116f, 0.14f, 0.16f, 0.171f, 0.175f,
		0.189f, 0.2f, 0.223f, 0.254f, 0.262f, 0.311f, 0.316f, 0.324f,
		0.31f, 0.38f, 0.46f, 0.48f, 0.539f, 0.6f, 0.652f, 0.683f,
		0.699f, 0.741f, 0.776f, 0.866f, 0.926f, 0.972f, 1.058f, 1.061f,
		1.109f, 1.306f, 1.406f, 1.467f, 1.612f, 1.723f, 1.856f, 1.887f,
		2.105f, 2.179f, 2.271f, 2.531f, 2.613f, 2.703f, 2.941f, 3.094f,
		3.214f, 3.525f, 3.623f, 3.948f, 4.26f, 4.808f, 5.109f, 5.33f,
		5.816f, 6.305f, 6.787f, 7.495f, 8.556f, 9.109f, 9.817f, 10.42f,
		11.04f, 12.177f, 13.138f, 13.98f, 15.4f, 17.0f, 18.5f, 19.778f,
		20.427f, 22.0f, 23.553f, 25.607f, 28.5f, 30.9f, 35.0f, 39.6f,
		46.128f, 55.4f, 70.0f, 96.6f, 164.2f,
	};

	// Not read directly: kLfoSpeedToHertz holds its inverses.
	constexpr std::array<float, 101> lfoSpeedToSeconds = {
		12.32f, 3.35f, 1.908f, 1.355f, 1.045f, 0.837f, 0.718f, 0.622f,
		0.544f, 0.492f, 0.429f, 0.389f, 0.365f, 0.339f, 0.311f, 0.294f,
		0.276f, 0.259f, 0.244f, 0.234f, 0.223f, 0.21f, 0.202f, 0.193f,
		0.185f, 0.178f, 0.176f, 0.172f, 0.1715f, 0.171f, 0.17f, 0.1664f,
		0.1664f, 0.1643f, 0.1626f, 0.1613f, 0.1607f, 0.157f, 0.1561f, 0.155f,
		0.1537f, 0.1519f, 0.1511f, 0.14833f, 0.14883f, 0.147625f, 0.14475f, 0.1436f,
		0.14325f, 0.142f, 0.1413f, 0.13857f, 0.139875f, 0.1386f, 0.1343f, 0.1345f,
		0.133625f, 0.13143f, 0.13125f, 0.1311f, 0.128375f, 0.12922f, 0.1276f, 0.126625f,
		0.12475f, 0.124f, 0.12425f, 0.12255f, 0.119875f, 0.12133f, 0.121114f, 0.1189f,
		0.119f, 0.11707f, 0.116909f, 0.11418f, 0.1128f, 0.11073f, 0.10909f, 0.1063f,
		0.1053f, 0.1042f, 0.102182f, 0.10008f, 0.099f, 0.09725f, 0.096231f, 0.0949285f,
		0.09228f, 0.09176f, 0.08962f, 0.08806f, 0.087625f, 0.08573f, 0.0852f, 0.08475f,
		0.082059f, 0.0810625f, 0.0811875f, 0.079875f, 0.078182f,
	};

	// Read by envLevel, one entry per value 0..100.
	constexpr std::array<float, 101> envLevelToGain = {
		0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.000282368f, 0.00109158f,
		0.00167131f, 0.00193946f, 0.00192326f, 0.00232786f, 0.00284137f, 0.00311493f, 0.00337551f, 0.00388816f,
		0.00426225f, 0.00476783f, 0.00578108f, 0.00579867f, 0.00613102f, 0.00667281f, 0.00771728f, 0.00837428f,
		0.00942862f, 0.0113934f, 0.0125834f, 0.0135773f, 0.0144589f, 0.0167335f, 0.0186669f, 0.0209033f,
		0.0250421f, 0.027007f, 0.0270118f, 0.0292483f, 0.0333712f, 0.0375345f, 0.0417407f, 0.0500462f,
		0.0542319f, 0.058338f, 0.0666482f, 0.075007f, 0.0833292f, 0.0916577f, 0.108291f, 0.116652f,
		0.124951f, 0.149953f, 0.16661f, 0.166765f, 0.166558f, 0.183204f, 0.183234f, 0.183372f,
		0.2166f, 0.216749f, 0.216663f, 0.233259f, 0.233383f, 0.233185f, 0.249836f, 0.249853f,
		0.249811f, 0.29996f, 0.299805f, 0.29983f, 0.333149f, 0.333147f, 0.333311f, 0.333292f,
		0.36651f, 0.366516f, 0.366636f, 0.433088f, 0.433483f, 0.433644f, 0.466894f, 0.478589f,
		0.466321f, 0.499635f, 0.499773f, 0.499687f, 0.533401f, 0.533252f, 0.533081f, 0.666368f,
		0.666127f, 0.666416f, 0.73269f, 0.732885f, 0.732843f, 0.799463f, 0.79951f, 0.799543f,
		0.799729f, 0.932863f, 0.932679f, 0.932767f, 1.0f,
	};

	// Read by envSustainLevel, one entry per value 0..100.
	constexpr std::array<float, 101> envSustainLevelToGain = {
		0.00298182f, 0.00594952f, 0.00633568f, 0.00680244f, 0.00689715f, 0.00788302f, 0.00851513f, 0.00854909f,
		0.00959475f, 0.00959836f, 0.0115222f, 0.0114608f, 0.0126424f, 0.0136575f, 0.0136031f, 0.0144533f,
		0.0145859f, 0.0167842f, 0.0187404f, 0.0187812f, 0.0209692f, 0.0251298f, 0.0251088f, 0.0269435f,
		0.0293862f, 0.0293431f, 0.0293368f, 0.033206f, 0.0375119f, 0.0377412f, 0.0414776f, 0.0499138f,
		0.0499689f, 0.0542421f, 0.0583478f, 0.058471f, 0.0663419f, 0.0665079f, 0.0746286f, 0.0832987f,
		0.0835914f, 0.0913094f, 0.091521f, 0.108503f, 0.107844f, 0.116178f, 0.124789f, 0.124857f,
		0.149698f, 0.166614f, 0.166599f, 0.183387f, 0.182915f, 0.183351f, 0.21631f, 0.216855f,
		0.215963f, 0.222376f, 0.233186f, 0.233178f, 0.232648f, 0.255845f, 0.25022f, 0.258264f,
		0.299812f, 0.298995f, 0.300588f, 0.299879f, 0.333942f, 0.333217f, 0.340011f, 0.332255f,
		0.365789f, 0.36657f, 0.374887f, 0.433389f, 0.432898f, 0.444573f, 0.466455f, 0.467711f,
		0.47637f, 0.500287f, 0.497519f, 0.499415f, 0.533893f, 0.533331f, 0.53965f, 0.66318f,
		0.665312f, 0.669934f, 0.754453f, 0.753903f, 0.754316f, 0.797178f, 0.799826f, 0.800347f,
		0.801508f, 0.933044f, 0.935952f, 0.952386f, 1.0f,
	};

	// One entry fewer than its neighbours, so volume(99) and everything above read the last entry.
	constexpr std::array<float, 100> volumeToGain = {
		0.0272823f, 0.0271558f, 0.0295677f, 0.0296811f, 0.0295571f, 0.0337682f, 0.0335094f, 0.0377691f,
		0.0378354f, 0.0378271f, 0.0418296f, 0.0418466f, 0.0501233f, 0.0502204f, 0.0502143f, 0.0544279f,
		0.0544327f, 0.0586329f, 0.0585874f, 0.0584977f, 0.0667943f, 0.066842f, 0.0750767f, 0.0750482f,
		0.0751565f, 0.0834469f, 0.083453f, 0.0920209f, 0.0918188f, 0.0919853f, 0.108403f, 0.108637f,
		0.116625f, 0.116807f, 0.116755f, 0.125084f, 0.125185f, 0.15008f, 0.1501f, 0.14998f,
		0.166643f, 0.166767f, 0.183191f, 0.183499f, 0.183562f, 0.216762f, 0.21661f, 0.233272f,
		0.233694f, 0.233323f, 0.250309f, 0.250007f, 0.250068f, 0.300275f, 0.29989f, 0.300142f,
		0.333261f, 0.33321f, 0.333334f, 0.366567f, 0.366557f, 0.366674f, 0.43346f, 0.433615f,
		0.433158f, 0.466691f, 0.466785f, 0.466872f, 0.500304f, 0.500281f, 0.500173f, 0.50057f,
		0.533827f, 0.53347f, 0.533346f, 0.666941f, 0.666489f, 0.666675f, 0.666698f, 0.666837f,
		0.733816f, 0.732725f, 0.733623f, 0.733342f, 0.733531f, 0.733739f, 0.799664f, 0.800662f,
		0.800006f, 0.800272f, 0.79981f, 0.799352f, 0.800071f, 0.933388f, 0.933438f, 0.934136f,
		0.933189f, 0.933525f, 0.932594f, 1.0f,
	};

	// One entry per 7-bit value; pressureToEnvLevel reads it directly and genericDepthModToLevel
	// through a rescaled index.
	constexpr std::array<float, 128> pressureToEnvLvl = {
		0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
		0.0f, 0.0f, 0.0f, 7.89106e-05f, 0.000155341f, 0.000284195f, 0.000411106f, 0.000559899f,
		0.000630536f, 0.000754268f, 0.000823754f, 0.000941138f, 0.001033f, 0.00117637f, 0.00126901f, 0.00136813f,
		0.00142011f, 0.00148532f, 0.00149931f, 0.00151607f, 0.00153101f, 0.00190733f, 0.00227515f, 0.00277671f,
		0.00327416f, 0.00382784f, 0.00402021f, 0.00422608f, 0.00429214f, 0.00476521f, 0.00518181f, 0.0057276f,
		0.00625825f, 0.0068215f, 0.00696844f, 0.0076812f, 0.00826733f, 0.0088171f, 0.00933463f, 0.0103339f,
		0.0107692f, 0.0112837f, 0.0118424f, 0.0132123f, 0.0141216f, 0.0154063f, 0.0166012f, 0.0177046f,
		0.0179978f, 0.0196575f, 0.020933f, 0.0226146f, 0.024374f, 0.0265769f, 0.0274073f, 0.0290715f,
		0.0303413f, 0.0324487f, 0.0341081f, 0.0365987f, 0.0382637f, 0.0416063f, 0.0441095f, 0.0474373f,
		0.0499242f, 0.053252f, 0.0548975f, 0.0582177f, 0.0607415f, 0.0649102f, 0.0682446f, 0.0732531f,
		0.0765774f, 0.0815575f, 0.0848979f, 0.0915744f, 0.0965644f, 0.103249f, 0.10824f, 0.114893f,
		0.118212f, 0.126522f, 0.133152f, 0.143167f, 0.151529f, 0.16316f, 0.169816f, 0.183167f,
		0.193171f, 0.206429f, 0.216438f, 0.229769f, 0.236455f, 0.253066f, 0.266431f, 0.28639f,
		0.302986f, 0.326247f, 0.339562f, 0.366135f, 0.386138f, 0.412855f, 0.432933f, 0.459554f,
		0.472858f, 0.492817f, 0.506181f, 0.545983f, 0.579325f, 0.625971f, 0.666012f, 0.719185f,
		0.745883f, 0.79902f, 0.838917f, 0.89227f, 0.932156f, 0.972328f, 0.999347f, 1.0f,
	};

	// Rises by 1 per entry up to 10, then runs through 100 at 50 and 400 at 75 to 4000 at 100;
	// envDelayTime scales it to seconds.
	constexpr std::array<uint16_t, 101> g_bufTesmo_08754 =
	    lineTable({{0, 0}, {10, 10}, {50, 100}, {75, 400}, {100, 4000}}, identity);
	// Runs from 16 at 0 to 2500 at 100. Entry 100 being exactly 2500 is what gives
	// velocityWithStrength its 1.0 at j = 100.
	constexpr std::array<uint16_t, 101> g_bufTesmo_08855 =
	    lineTable({{0, 16}, {25, 1100}, {75, 1700}, {100, 2500}}, identity);
	// Entries 0..49 mirror 51..100, and entry 50 is 0. The line reaches 1536 at distance 50, which
	// is 12 semitones after division by kDepthUnitsPerSemitone.
	constexpr std::array<uint16_t, 101> g_bufTesmo_11045 =
	    lineTable({{0, 0}, {10, 20}, {20, 128}, {40, 640}, {45, 896}, {50, 1536}}, distanceFromCentre);

	constexpr std::array<uint8_t, 5 * kKeys> g_ksCurves = makeKsCurves();

	// Eight curves of kVelocityCurveLength entries each, with curve c starting at c × 64.
	constexpr std::array<uint8_t, 8 * 64> g_velocityCurves = {
		// curve 0
		0, 4, 9, 14, 19, 23, 28, 33, 37, 41, 45, 49, 53, 57, 61, 64,
		68, 71, 74, 76, 79, 82, 84, 87, 89, 91, 93, 95, 97, 98, 99, 101,
		102, 103, 104, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 116, 117,
		118, 119, 119, 120, 121, 121, 122, 122, 123, 123, 124, 124, 125, 125, 126, 127,
		// curve 1
		0, 7, 13, 20, 26, 33, 39, 46, 52, 56, 60, 64, 68, 72, 76, 80,
		84, 86, 88, 90, 92, 94, 96, 98, 100, 101, 102, 103, 104, 105, 106, 107,
		108, 109, 109, 110, 110, 111, 112, 112, 113, 113, 114, 115, 115, 116, 116, 117,
		118, 118, 119, 119, 120, 121, 121, 122, 122, 123, 124, 124, 125, 125, 126, 127,
		// curve 2
		0, 2, 4, 6, 8, 9, 12, 13, 16, 18, 19, 22, 24, 26, 27, 30,
		32, 34, 36, 38, 39, 41, 44, 46, 48, 50, 52, 54, 55, 57, 60, 62,
		64, 66, 68, 70, 72, 74, 76, 78, 79, 81, 83, 85, 88, 90, 92, 94,
		96, 98, 100, 102, 104, 106, 108, 110, 111, 113, 115, 117, 120, 122, 124, 127,
		// curve 3
		0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 8,
		9, 10, 11, 12, 13, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24,
		25, 26, 28, 29, 31, 33, 35, 37, 39, 41, 44, 47, 49, 53, 57, 61,
		65, 69, 73, 77, 81, 85, 89, 93, 97, 101, 105, 109, 113, 117, 122, 127,
		// curve 4
		0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
		0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
		0, 3, 5, 8, 11, 14, 18, 21, 24, 28, 31, 35, 38, 42, 46, 50,
		55, 59, 63, 67, 72, 77, 84, 92, 99, 103, 107, 110, 114, 118, 123, 127,
		// curve 5
		0, 1, 2, 3, 4, 4, 6, 6, 8, 9, 10, 11, 12, 13, 15, 16,
		18, 19, 21, 23, 25, 28, 31, 35, 39, 44, 49, 55, 64, 75, 87, 98,
		105, 109, 112, 115, 116, 117, 118, 118, 119, 119, 119, 120, 120, 120, 121, 121,
		121, 122, 122, 122, 123, 123, 123, 124, 124, 124, 125, 125, 125, 126, 126, 127,
		// curve 6
		0, 6, 13, 20, 27, 33, 39, 46, 51, 55, 60, 64, 67, 70, 73, 75,
		77, 79, 81, 83, 84, 86, 87, 88, 89, 90, 90, 91, 91, 92, 92, 93,
		93, 94, 94, 95, 95, 96, 96, 97, 98, 98, 99, 100, 101, 101, 102, 104,
		105, 106, 108, 109, 111, 113, 115, 116, 118, 119, 120, 121, 123, 124, 125, 127,
		// curve 7
		127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
		127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
		127, 127, 127, 127, 127, 127, 127, 127, 127, 111, 95, 79, 64, 48, 32, 16,
		0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	};

	// Indexed by velocity / 2. No entry exceeds 127, so halving an entry in velocityCurveValue
	// gives 0..63, an index within one curve.
	constexpr std::array<uint8_t, 64> g_bufVelk_25881 = {
		0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
		32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62,
		64, 67, 70, 73, 76, 79, 82, 85, 87, 90, 93, 96, 99, 102, 105, 108,
		111, 114, 117, 120, 123, 126, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
	};
	// clang-format on

	namespace
	{
		// The LFO reads its speed every sample: hertz per speed index, without a division.
		constexpr std::array<float, 101> makeLfoSpeedToHertz()
		{
			std::array<float, 101> hertz{};
			for (std::size_t i = 0; i < hertz.size(); ++i)
				hertz[i] = 1.0f / lfoSpeedToSeconds[i];
			return hertz;
		}

		constexpr std::array<float, 101> kLfoSpeedToHertz = makeLfoSpeedToHertz();

		// Scales the delay table so that its top value, 4000, maps to kMaxDelaySeconds.
		constexpr float kMaxDelaySeconds = 12.0276f;
		constexpr float kDelayTableTop = 4000.0f;
		constexpr uint8_t kMaxDepth = 50;
		// 1536 / 12 = 128 depth units per semitone.
		constexpr int kDepthUnitsPerSemitone = 1536 / 12;
		constexpr uint8_t kMaxVelocity = 127;
		constexpr uint8_t kMaxStrength = 50;
		constexpr uint8_t kKsCurveCount = 5;
		// The one curve that ksCurveMod can fold to half range.
		constexpr uint8_t kHalfRangeCurve = 4;
		constexpr unsigned kVelocityCurveLength = 64;
		constexpr uint8_t kVelocityCurveCount = 8;

		// The smallest integer not below numerator / denominator (both not negative).
		constexpr int ceilDiv(int numerator, int denominator) { return (numerator + denominator - 1) / denominator; }
	}

	// i = 50 reads 100, giving 100 × 12.0276 / 4000 ≈ 0.3007 s; i of 100 and above gives 12.0276
	// s.
	float envDelayTime(uint8_t i) { return clampedEntry(g_bufTesmo_08754, i) * kMaxDelaySeconds / kDelayTableTop; }
	float envAttackTime(uint8_t i) { return clampedEntry(envAttackToSeconds, i); }
	float envDecayTime(uint8_t i) { return clampedEntry(envDecayToSeconds, i); }
	float envLevel(uint8_t i) { return clampedEntry(envLevelToGain, i); }
	float envSustainLevel(uint8_t i) { return clampedEntry(envSustainLevelToGain, i); }
	float volume(uint8_t i) { return clampedEntry(volumeToGain, i); }
	float pressureToEnvLevel(uint8_t i) { return clampedEntry(pressureToEnvLvl, i); }
	// Returns the precomputed hertz for speed values 0..100.
	float lfoSpeed(uint8_t i) { return clampedEntry(kLfoSpeedToHertz, i); }

	// Depths above kMaxDepth read as 50, and entry 50 + d holds the line's value at d. d = 45
	// reads 896, so 896 / 128 = 7; d = 10 reads 20, giving 0; d = 50 gives 1536 / 128 = 12.
	float vibratoDepth(uint8_t d)
	{
		// Whole semitones: the fraction of the depth table is dropped.
		return static_cast<float>(g_bufTesmo_11045[50 + std::min(d, kMaxDepth)] / kDepthUnitsPerSemitone);
	}

	// These three share vibratoDepth's table and whole-semitone result.
	float ksToFreq(uint8_t d) { return vibratoDepth(d); }
	float autoBendDepth(uint8_t d) { return vibratoDepth(d); }
	float pressureToFreq(uint8_t d) { return vibratoDepth(d); }

	float signedDepth(float (*curve)(uint8_t), int raw)
	{
		// Raw 50 is the centre and gives curve(0). Raw 30 gives −curve(20) and raw 70 gives
		// +curve(20); with vibratoDepth as the curve, those are −1 and +1 semitone.
		const float depth = curve(static_cast<uint8_t>(std::abs(raw - 50)));
		return raw <= 49 ? -depth : depth;
	}

	float ksCurveMod(uint8_t key, uint8_t curve, bool halfRange)
	{
		const uint8_t c = std::min<uint8_t>(curve, kKsCurveCount - 1);
		// Keys above 127 read key 127, and curves above 4 read curve 4. The stored value v becomes
		// v × 2 / 128 − 1: 0 gives −1, 64 gives 0 and 127 gives 0.984375.
		const float x = g_ksCurves[c * kKeys + std::min<unsigned>(key, kKeys - 1)] * 2 / 128.0f - 1;
		// Only curve 4 with halfRange maps x to (x + 1) / 2, so its step runs from 0 to 0.9921875
		// instead of −1 to 0.984375.
		return c == kHalfRangeCurve && halfRange ? (x + 1) * 0.5f : x;
	}

	// The distance from 50 is scaled so that 50 reaches entry 127: s = 75 gives 25 × 127 / 50 = 63
	// with integer division. Both s = 0 and s = 100 read entry 127, and larger distances clamp to
	// it.
	float genericDepthModToLevel(uint8_t s) { return clampedEntry(pressureToEnvLvl, std::abs(s - 50) * 127 / 50); }

	uint8_t velocityCurveValue(uint8_t velocity, uint8_t curve)
	{
		const uint8_t c = std::min<uint8_t>(curve, kVelocityCurveCount - 1);
		// A two-stage lookup: the halved velocity indexes g_bufVelk_25881, and that entry halved
		// picks the position in the curve. Velocity 100 reads entry 50, and velocities above 127
		// clamp to entry 63.
		return g_velocityCurves[c * kVelocityCurveLength + clampedEntry(g_bufVelk_25881, velocity / 2u) / 2u];
	}

	float velocityWithStrength(uint8_t v, uint8_t strength)
	{
		const int s = std::min(strength, kMaxStrength);
		// The velocity as 1..100: v = 127 gives ceilDiv(12700, 127) + 1 = 101, capped at 100; v =
		// 0 gives 1.
		const int a = std::min(ceilDiv(std::min(v, kMaxVelocity) * 100, 127) + 1, 100);
		// Strength squared blends j between a fixed 100 at s = 0 and a itself at s = 50. Because
		// |b| never exceeds 100 − a and division truncates toward zero, j stays within 1..100, a
		// valid table index.
		const int b = s * s * (a - 100) / 2500;
		const int j = b + 100;
		// At j = 100 the result is 100 × 2500 / 2500 = 100. At v = 0 and strength 50, j = 1 and
		// the entry interpolates to 59, so ceilDiv(59, 2500) = 1.
		const int r = std::min(ceilDiv(j * g_bufTesmo_08855[j], 2500), 100);
		// Hundredths to 0..1: r = 100 gives 1.0 and r = 1 gives 0.01.
		return r * 0.01f;
	}
}
