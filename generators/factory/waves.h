/*
 * Gives each wave of the ROM a typed name whose value is its displayed number, so code can name a
 * wave and still pass or store the plain number. The enum is unscoped and based on int, so every
 * enumerator converts to int without a cast and sits directly in factory::w. Each enumerator is
 * given its number explicitly, and the values run without gaps from 1 to 256.
 */
#pragma once

// The waveforms of the wave ROM by the number the instrument shows (1..256), named after
// the ROM's own names; a name that occurs more than once carries its number.
// 1..204 are single cycles, 205..256 sampled sounds (the plain names play once, "Loop"
// and "Alt" repeat).
namespace factory::w
{
	// clang-format off
	enum Wave : int
	{
		// The value is the ROM position, not the harmonic: Sin16th follows Sin12th as 13, because
		// no 13th to 15th sine is listed.
		Sin1st = 1, Sin2nd = 2, Sin3rd = 3, Sin4th = 4, Sin5th = 5, Sin6th = 6, Sin7th = 7, Sin8th = 8, Sin9th = 9,
		// The nineteen saws, Saw1 to Saw19, take the values 14 to 32.
		Sin10th = 10, Sin11th = 11, Sin12th = 12, Sin16th = 13, Saw1 = 14, Saw2 = 15, Saw3 = 16, Saw4 = 17, Saw5 = 18,
		Saw6 = 19, Saw7 = 20, Saw8 = 21, Saw9 = 22, Saw10 = 23, Saw11 = 24, Saw12 = 25, Saw13 = 26, Saw14 = 27, Saw15 = 28,
		Saw16 = 29, Saw17 = 30, Saw18 = 31, Saw19 = 32, Square1 = 33, Square2 = 34, Square3 = 35, Square4 = 36,
		// The basic shapes end at Random (40), and the instrument cycles begin here.
		// FrenchHorn_41, FrenchHorn_76 and FrenchHorn_77 are three waves that share one ROM name,
		// and each suffix equals the enumerator's value.
		Square5 = 37, InverseSaw = 38, Triangle = 39, Random = 40, FrenchHorn_41 = 41, String_42 = 42, String_43 = 43,
		StringPad = 44, Piano1_45 = 45, ElGrand_46 = 46, EPiano1_47 = 47, EPiano2_48 = 48, EPiano3_49 = 49, Clavi_50 = 50,
		Vibe_51 = 51, AGuitar_52 = 52, FGuitar_53 = 53, FGuitar_54 = 54, AcBass_55 = 55, AcBass_56 = 56, DigiBass1_57 = 57,
		PickBass_58 = 58, DigiBass2_59 = 59, RoundBass_60 = 60, Fretless_61 = 61, Fretless_62 = 62, Flute = 63,
		Panflute = 64, Harmonica_65 = 65, Glocken_66 = 66, Tine_67 = 67, Harp_68 = 68, Marimba_69 = 69, ETom_70 = 70,
		LogDrum_71 = 71, JazzOrgan1 = 72, MelloPad = 73, SynthSolo_74 = 74, Synth2_75 = 75, FrenchHorn_76 = 76,
		FrenchHorn_77 = 77, Brass_78 = 78, Brass_79 = 79, Brass_80 = 80, Brass_81 = 81, Trumpet_82 = 82, Trumpet_83 = 83,
		Violin = 84, String_85 = 85, Piano1_86 = 86, Piano2_87 = 87, Piano3_88 = 88, Piano2_89 = 89, Piano3_90 = 90,
		Piano4_91 = 91, Piano4_92 = 92, ElGrand_93 = 93, EPiano1_94 = 94, EPiano2_95 = 95, EPiano2_96 = 96, Clavi_97 = 97,
		Harpsichord_98 = 98, Vibe_99 = 99, AGuitar_100 = 100, FGuitar_101 = 101, Strat_102 = 102, Strat_103 = 103,
		AcBass_104 = 104, PullBass_105 = 105, PullBass_106 = 106, RoundBass_107 = 107, SlapBass_108 = 108,
		SlapBass_109 = 109, SlapBass_110 = 110, Fretless_111 = 111, Fretless_112 = 112, SynthBass_113 = 113,
		SynthBass_114 = 114, Harmonica_115 = 115, Clarinet_116 = 116, Clarinet_117 = 117, Oboe_118 = 118, Oboe_119 = 119,
		Shakuhachi = 120, OrientalBell_121 = 121, OrientalBell_122 = 122, Bell = 123, Koto_124 = 124, Sitar_125 = 125,
		ETom_126 = 126, LogDrum_127 = 127, LogDrum_128 = 128, SteelDrum_129 = 129, SteelDrum_130 = 130, Voice1 = 131,
		Voice2 = 132, Accordion_133 = 133, Accordion_134 = 134, JazzOrgan2 = 135, RockOrgan1 = 136, DrawBar1 = 137,
		DrawBar2 = 138, PipeOrgan1 = 139, PipeOrgan2 = 140, RockOrgan2 = 141, SynthSolo_142 = 142, SynthSolo_143 = 143,
		Synth2_144 = 144, Synth2_145 = 145, Synth3_146 = 146, Brass_147 = 147, Brass_148 = 148, Orchestra = 149,
		Piano1_150 = 150, Piano4_151 = 151, EPiano1_152 = 152, EPiano1_153 = 153, EPiano2_154 = 154, EPiano3_155 = 155,
		Clavi_156 = 156, Harpsichord_157 = 157, Harpsichord_158 = 158, Vibe_159 = 159, DigiBass1_160 = 160,
		DigiBass2_161 = 161, DigiBass2_162 = 162, PickBass_163 = 163, Glocken_164 = 164, Glocken_165 = 165, Tine_166 = 166,
		Tine_167 = 167, Tine_168 = 168, TubeBell_169 = 169, TubeBell_170 = 170, TubeBell_171 = 171, Xylophone_172 = 172,
		Xylophone_173 = 173, Harp_174 = 174, Koto_175 = 175, Sitar_176 = 176, Sitar_177 = 177, Kalimba_178 = 178,
		Kalimba_179 = 179, Kalimba_180 = 180, LogDrum_181 = 181, SteelDrum_182 = 182, PipeOrgan3_183 = 183,
		PipeOrgan3_184 = 184, Synth1_185 = 185, Synth2_186 = 186, Synth3_187 = 187, Synth3_188 = 188, Synth4_189 = 189,
		Synth4_190 = 190, Clavi_191 = 191, DigiBass1_192 = 192, DigiBass1_193 = 193, PickBass_194 = 194,
		PickBass_195 = 195, RoundBass_196 = 196, RoundBass_197 = 197, Harmonica_198 = 198, Harmonica_199 = 199,
		// BassDrum at 205 is the first sampled sound, and Synth1_204 just before it is the last
		// single cycle.
		Harp_200 = 200, Koto_201 = 201, Sitar_202 = 202, Marimba_203 = 203, Synth1_204 = 204, BassDrum = 205,
		AcSnare = 206, TightSnare = 207, ESnare = 208, Rim = 209, AcTom = 210, HHat = 211, Crash = 212, Ride = 213,
		StratGuitar = 214, FuzzMute = 215, AGuitar_216 = 216, FGuitar_217 = 217, GuitarHarmo = 218, PullBass_219 = 219,
		BassHarmo = 220, BowedString = 221, StringAttack = 222, StringSus = 223, Pizzicato = 224, Piano = 225,
		ElGrand_226 = 226, PianoNoise = 227, Trumpet_228 = 228, ShakuhachiAttack = 229, ShakuhachiSus = 230,
		// The names ending in Loop run from StringLoop at 235 to OmnibusLoop8 at 250.
		PanFluteAttack = 231, PanFluteSus = 232, Voice = 233, WhiteNoise = 234, StringLoop = 235, ShakuhachiLoop = 236,
		PanFluteLoop = 237, VoiceLoop = 238, WhiteNoiseLoop = 239, AcSnareLoop = 240, FGuitarLoop = 241,
		// The eight OmnibusLoop waves take 243 to 250 in their own order, 1 to 8.
		PullBassLoop = 242, OmnibusLoop1 = 243, OmnibusLoop2 = 244, OmnibusLoop3 = 245, OmnibusLoop4 = 246,
		OmnibusLoop5 = 247, OmnibusLoop6 = 248, OmnibusLoop7 = 249, OmnibusLoop8 = 250, AcSnareRev = 251, AcTomRev = 252,
		// 256 is the highest value and no enumerator has 0, so a value-initialised Wave names no
		// wave. Only the ints 1 to 256 map to a name.
		FGuitarRev = 253, HHatAlt = 254, CrashAlt = 255, PianoNoiseAlt = 256,
	};
	// clang-format on
}
