// Tablebase index interface: the position-to-index functions of every table side, the shared
// enumeration tables they read, and the allocator of tablebase memory.
#pragma once

#include <cstdint>

// One side's men, squares 0..63 (a1 = 0, h8 = 63): slot 3 * (kind - 1) + k for the k-th man of
// kind 1 pawn .. 5 queen (k = 0..2), the king in slot 15, unused slots 0.
using PieceSquareArray = uint32_t[16];

// first: the side holding the table's first-named men; second: the other side. epSquare is the
// en-passant target 0..63 or 127 for none; invert is 1 when the first-named side is black.
using TablebaseIndexFunction = uint64_t (*)(const uint32_t* first, const uint32_t* second,
                                            int32_t epSquare, int32_t invert);

// Returned for input no legal position has (kings that are not a pair, inadmissible squares);
// it lies above every table side's position count, and the probe treats it as no result.
inline constexpr uint64_t kNoTablebaseIndex = UINT64_MAX;

// Builds the enumeration tables on the first call; later calls return at once.
void BuildEnumerationTables();

// Never returns null: on failure prints the "*** Cannot allocate" line and exits with code 1.
void* AllocateTablebaseMemory(uint64_t size);

// The catalogue's tables in record order: X(record, CapitalisedName, "name").
#define VANTOREL_TB_TABLES_3_TO_5(X) \
    X(1, Kpk, "kpk") \
    X(2, Knk, "knk") \
    X(3, Kbk, "kbk") \
    X(4, Krk, "krk") \
    X(5, Kqk, "kqk") \
    X(6, Kpkp, "kpkp") \
    X(7, Knkp, "knkp") \
    X(8, Knkn, "knkn") \
    X(9, Kbkp, "kbkp") \
    X(10, Kbkn, "kbkn") \
    X(11, Kbkb, "kbkb") \
    X(12, Krkp, "krkp") \
    X(13, Krkn, "krkn") \
    X(14, Krkb, "krkb") \
    X(15, Krkr, "krkr") \
    X(16, Kqkp, "kqkp") \
    X(17, Kqkn, "kqkn") \
    X(18, Kqkb, "kqkb") \
    X(19, Kqkr, "kqkr") \
    X(20, Kqkq, "kqkq") \
    X(21, Kppk, "kppk") \
    X(22, Knpk, "knpk") \
    X(23, Knnk, "knnk") \
    X(24, Kbpk, "kbpk") \
    X(25, Kbnk, "kbnk") \
    X(26, Kbbk, "kbbk") \
    X(27, Krpk, "krpk") \
    X(28, Krnk, "krnk") \
    X(29, Krbk, "krbk") \
    X(30, Krrk, "krrk") \
    X(31, Kqpk, "kqpk") \
    X(32, Kqnk, "kqnk") \
    X(33, Kqbk, "kqbk") \
    X(34, Kqrk, "kqrk") \
    X(35, Kqqk, "kqqk") \
    X(36, Kppkp, "kppkp") \
    X(37, Kppkn, "kppkn") \
    X(38, Kppkb, "kppkb") \
    X(39, Kppkr, "kppkr") \
    X(40, Kppkq, "kppkq") \
    X(41, Knpkp, "knpkp") \
    X(42, Knpkn, "knpkn") \
    X(43, Knpkb, "knpkb") \
    X(44, Knpkr, "knpkr") \
    X(45, Knpkq, "knpkq") \
    X(46, Knnkp, "knnkp") \
    X(47, Knnkn, "knnkn") \
    X(48, Knnkb, "knnkb") \
    X(49, Knnkr, "knnkr") \
    X(50, Knnkq, "knnkq") \
    X(51, Kbpkp, "kbpkp") \
    X(52, Kbpkn, "kbpkn") \
    X(53, Kbpkb, "kbpkb") \
    X(54, Kbpkr, "kbpkr") \
    X(55, Kbpkq, "kbpkq") \
    X(56, Kbnkp, "kbnkp") \
    X(57, Kbnkn, "kbnkn") \
    X(58, Kbnkb, "kbnkb") \
    X(59, Kbnkr, "kbnkr") \
    X(60, Kbnkq, "kbnkq") \
    X(61, Kbbkp, "kbbkp") \
    X(62, Kbbkn, "kbbkn") \
    X(63, Kbbkb, "kbbkb") \
    X(64, Kbbkr, "kbbkr") \
    X(65, Kbbkq, "kbbkq") \
    X(66, Krpkp, "krpkp") \
    X(67, Krpkn, "krpkn") \
    X(68, Krpkb, "krpkb") \
    X(69, Krpkr, "krpkr") \
    X(70, Krpkq, "krpkq") \
    X(71, Krnkp, "krnkp") \
    X(72, Krnkn, "krnkn") \
    X(73, Krnkb, "krnkb") \
    X(74, Krnkr, "krnkr") \
    X(75, Krnkq, "krnkq") \
    X(76, Krbkp, "krbkp") \
    X(77, Krbkn, "krbkn") \
    X(78, Krbkb, "krbkb") \
    X(79, Krbkr, "krbkr") \
    X(80, Krbkq, "krbkq") \
    X(81, Krrkp, "krrkp") \
    X(82, Krrkn, "krrkn") \
    X(83, Krrkb, "krrkb") \
    X(84, Krrkr, "krrkr") \
    X(85, Krrkq, "krrkq") \
    X(86, Kqpkp, "kqpkp") \
    X(87, Kqpkn, "kqpkn") \
    X(88, Kqpkb, "kqpkb") \
    X(89, Kqpkr, "kqpkr") \
    X(90, Kqpkq, "kqpkq") \
    X(91, Kqnkp, "kqnkp") \
    X(92, Kqnkn, "kqnkn") \
    X(93, Kqnkb, "kqnkb") \
    X(94, Kqnkr, "kqnkr") \
    X(95, Kqnkq, "kqnkq") \
    X(96, Kqbkp, "kqbkp") \
    X(97, Kqbkn, "kqbkn") \
    X(98, Kqbkb, "kqbkb") \
    X(99, Kqbkr, "kqbkr") \
    X(100, Kqbkq, "kqbkq") \
    X(101, Kqrkp, "kqrkp") \
    X(102, Kqrkn, "kqrkn") \
    X(103, Kqrkb, "kqrkb") \
    X(104, Kqrkr, "kqrkr") \
    X(105, Kqrkq, "kqrkq") \
    X(106, Kqqkp, "kqqkp") \
    X(107, Kqqkn, "kqqkn") \
    X(108, Kqqkb, "kqqkb") \
    X(109, Kqqkr, "kqqkr") \
    X(110, Kqqkq, "kqqkq") \
    X(111, Kpppk, "kpppk") \
    X(112, Knppk, "knppk") \
    X(113, Knnpk, "knnpk") \
    X(114, Knnnk, "knnnk") \
    X(115, Kbppk, "kbppk") \
    X(116, Kbnpk, "kbnpk") \
    X(117, Kbnnk, "kbnnk") \
    X(118, Kbbpk, "kbbpk") \
    X(119, Kbbnk, "kbbnk") \
    X(120, Kbbbk, "kbbbk") \
    X(121, Krppk, "krppk") \
    X(122, Krnpk, "krnpk") \
    X(123, Krnnk, "krnnk") \
    X(124, Krbpk, "krbpk") \
    X(125, Krbnk, "krbnk") \
    X(126, Krbbk, "krbbk") \
    X(127, Krrpk, "krrpk") \
    X(128, Krrnk, "krrnk") \
    X(129, Krrbk, "krrbk") \
    X(130, Krrrk, "krrrk") \
    X(131, Kqppk, "kqppk") \
    X(132, Kqnpk, "kqnpk") \
    X(133, Kqnnk, "kqnnk") \
    X(134, Kqbpk, "kqbpk") \
    X(135, Kqbnk, "kqbnk") \
    X(136, Kqbbk, "kqbbk") \
    X(137, Kqrpk, "kqrpk") \
    X(138, Kqrnk, "kqrnk") \
    X(139, Kqrbk, "kqrbk") \
    X(140, Kqrrk, "kqrrk") \
    X(141, Kqqpk, "kqqpk") \
    X(142, Kqqnk, "kqqnk") \
    X(143, Kqqbk, "kqqbk") \
    X(144, Kqqrk, "kqqrk") \
    X(145, Kqqqk, "kqqqk")

// The six-man tables, one list per family of index functions.
#define VANTOREL_TB_TABLES_6_TWO_TWO_PAWNLESS(X) \
    X(146, Knnknn, "knnknn") \
    X(147, Kbnknn, "kbnknn") \
    X(148, Kbbknn, "kbbknn") \
    X(149, Kbbkbn, "kbbkbn") \
    X(150, Kbbkbb, "kbbkbb") \
    X(151, Krnknn, "krnknn") \
    X(152, Krnkbb, "krnkbb") \
    X(153, Krbknn, "krbknn") \
    X(154, Krbkbb, "krbkbb") \
    X(155, Krrknn, "krrknn") \
    X(156, Krrkbn, "krrkbn") \
    X(157, Krrkbb, "krrkbb") \
    X(158, Krrkrn, "krrkrn") \
    X(159, Krrkrb, "krrkrb") \
    X(160, Krrkrr, "krrkrr") \
    X(161, Kqnknn, "kqnknn") \
    X(162, Kqnkbb, "kqnkbb") \
    X(163, Kqnkrr, "kqnkrr") \
    X(164, Kqbknn, "kqbknn") \
    X(165, Kqbkbb, "kqbkbb") \
    X(166, Kqbkrr, "kqbkrr") \
    X(167, Kqrknn, "kqrknn") \
    X(168, Kqrkbb, "kqrkbb") \
    X(169, Kqrkrr, "kqrkrr") \
    X(170, Kqqknn, "kqqknn") \
    X(171, Kqqkbn, "kqqkbn") \
    X(172, Kqqkbb, "kqqkbb") \
    X(173, Kqqkrn, "kqqkrn") \
    X(174, Kqqkrb, "kqqkrb") \
    X(175, Kqqkrr, "kqqkrr") \
    X(176, Kqqkqn, "kqqkqn") \
    X(177, Kqqkqb, "kqqkqb") \
    X(178, Kqqkqr, "kqqkqr") \
    X(179, Kqqkqq, "kqqkqq") \
    X(180, Kbnkbn, "kbnkbn") \
    X(181, Krnkrn, "krnkrn") \
    X(182, Krbkrb, "krbkrb") \
    X(183, Kqnkqn, "kqnkqn") \
    X(184, Kqbkqb, "kqbkqb") \
    X(185, Kqrkqr, "kqrkqr") \
    X(186, Krnkbn, "krnkbn") \
    X(187, Krbkbn, "krbkbn") \
    X(188, Krbkrn, "krbkrn") \
    X(189, Kqnkbn, "kqnkbn") \
    X(190, Kqnkrn, "kqnkrn") \
    X(191, Kqnkrb, "kqnkrb") \
    X(192, Kqbkbn, "kqbkbn") \
    X(193, Kqbkrn, "kqbkrn") \
    X(194, Kqbkrb, "kqbkrb") \
    X(195, Kqbkqn, "kqbkqn") \
    X(196, Kqrkbn, "kqrkbn") \
    X(197, Kqrkrn, "kqrkrn") \
    X(198, Kqrkrb, "kqrkrb") \
    X(199, Kqrkqn, "kqrkqn") \
    X(200, Kqrkqb, "kqrkqb")

// In records 201 to 265 each side has a king and two men, with at least one pawn among the four.
// Pawns fix which way is up, so the core's pawn frame mirrors files and turns ranks for a black
// first side but never swaps ranks with files, which leaves 1806 king pairs against 462 without
// pawns. With k1 on h8 (63) and invert 1 the mask is 7 ^ 56 = 63, and the king lands on a1 (0). En
// passant needs a pawn on both sides, so it can arise in kbpknp but not in knnkpp.
#define VANTOREL_TB_TABLES_6_TWO_TWO_PAWNS(X) \
    X(201, Kppkpp, "kppkpp") \
    X(202, Knpkpp, "knpkpp") \
    X(203, Knpknp, "knpknp") \
    X(204, Knnkpp, "knnkpp") \
    X(205, Knnknp, "knnknp") \
    X(206, Kbpkpp, "kbpkpp") \
    X(207, Kbpknp, "kbpknp") \
    X(208, Kbpknn, "kbpknn") \
    X(209, Kbpkbp, "kbpkbp") \
    X(210, Kbnkpp, "kbnkpp") \
    X(211, Kbnknp, "kbnknp") \
    X(212, Kbnkbp, "kbnkbp") \
    X(213, Kbbkpp, "kbbkpp") \
    X(214, Kbbknp, "kbbknp") \
    X(215, Kbbkbp, "kbbkbp") \
    X(216, Krpkpp, "krpkpp") \
    X(217, Krpknp, "krpknp") \
    X(218, Krpknn, "krpknn") \
    X(219, Krpkbp, "krpkbp") \
    X(220, Krpkbn, "krpkbn") \
    X(221, Krpkbb, "krpkbb") \
    X(222, Krpkrp, "krpkrp") \
    X(223, Krnkpp, "krnkpp") \
    X(224, Krnknp, "krnknp") \
    X(225, Krnkbp, "krnkbp") \
    X(226, Krnkrp, "krnkrp") \
    X(227, Krbkpp, "krbkpp") \
    X(228, Krbknp, "krbknp") \
    X(229, Krbkbp, "krbkbp") \
    X(230, Krbkrp, "krbkrp") \
    X(231, Krrkpp, "krrkpp") \
    X(232, Krrknp, "krrknp") \
    X(233, Krrkbp, "krrkbp") \
    X(234, Krrkrp, "krrkrp") \
    X(235, Kqpkpp, "kqpkpp") \
    X(236, Kqpknp, "kqpknp") \
    X(237, Kqpknn, "kqpknn") \
    X(238, Kqpkbp, "kqpkbp") \
    X(239, Kqpkbn, "kqpkbn") \
    X(240, Kqpkbb, "kqpkbb") \
    X(241, Kqpkrp, "kqpkrp") \
    X(242, Kqpkrn, "kqpkrn") \
    X(243, Kqpkrb, "kqpkrb") \
    X(244, Kqpkrr, "kqpkrr") \
    X(245, Kqpkqp, "kqpkqp") \
    X(246, Kqnkpp, "kqnkpp") \
    X(247, Kqnknp, "kqnknp") \
    X(248, Kqnkbp, "kqnkbp") \
    X(249, Kqnkrp, "kqnkrp") \
    X(250, Kqnkqp, "kqnkqp") \
    X(251, Kqbkpp, "kqbkpp") \
    X(252, Kqbknp, "kqbknp") \
    X(253, Kqbkbp, "kqbkbp") \
    X(254, Kqbkrp, "kqbkrp") \
    X(255, Kqbkqp, "kqbkqp") \
    X(256, Kqrkpp, "kqrkpp") \
    X(257, Kqrknp, "kqrknp") \
    X(258, Kqrkbp, "kqrkbp") \
    X(259, Kqrkrp, "kqrkrp") \
    X(260, Kqrkqp, "kqrkqp") \
    X(261, Kqqkpp, "kqqkpp") \
    X(262, Kqqknp, "kqqknp") \
    X(263, Kqqkbp, "kqqkbp") \
    X(264, Kqqkrp, "kqqkrp") \
    X(265, Kqqkqp, "kqqkqp")

// Three men face one and there are no pawns, so nothing fixes a direction and the core's frame can
// fold files, ranks and the diagonal. Records 266 to 329 are the 16 trios with a repeated kind,
// run through once for each lone man n, b, r, q, and 330 to 345 are the 4 trios of distinct kinds
// in the same way. So krbbkq, sixth trio and fourth lone man, is 266 + 3 * 16 + 5 = 319. Like men
// share one code: LikeTripleCode sorts 3, 0, 1 and gives 1 + 0 + 0 = 1.
#define VANTOREL_TB_TABLES_6_THREE_ONE_PAWNLESS(X) \
    X(266, Knnnkn, "knnnkn") \
    X(267, Kbnnkn, "kbnnkn") \
    X(268, Kbbnkn, "kbbnkn") \
    X(269, Kbbbkn, "kbbbkn") \
    X(270, Krnnkn, "krnnkn") \
    X(271, Krbbkn, "krbbkn") \
    X(272, Krrnkn, "krrnkn") \
    X(273, Krrbkn, "krrbkn") \
    X(274, Krrrkn, "krrrkn") \
    X(275, Kqnnkn, "kqnnkn") \
    X(276, Kqbbkn, "kqbbkn") \
    X(277, Kqrrkn, "kqrrkn") \
    X(278, Kqqnkn, "kqqnkn") \
    X(279, Kqqbkn, "kqqbkn") \
    X(280, Kqqrkn, "kqqrkn") \
    X(281, Kqqqkn, "kqqqkn") \
    X(282, Knnnkb, "knnnkb") \
    X(283, Kbnnkb, "kbnnkb") \
    X(284, Kbbnkb, "kbbnkb") \
    X(285, Kbbbkb, "kbbbkb") \
    X(286, Krnnkb, "krnnkb") \
    X(287, Krbbkb, "krbbkb") \
    X(288, Krrnkb, "krrnkb") \
    X(289, Krrbkb, "krrbkb") \
    X(290, Krrrkb, "krrrkb") \
    X(291, Kqnnkb, "kqnnkb") \
    X(292, Kqbbkb, "kqbbkb") \
    X(293, Kqrrkb, "kqrrkb") \
    X(294, Kqqnkb, "kqqnkb") \
    X(295, Kqqbkb, "kqqbkb") \
    X(296, Kqqrkb, "kqqrkb") \
    X(297, Kqqqkb, "kqqqkb") \
    X(298, Knnnkr, "knnnkr") \
    X(299, Kbnnkr, "kbnnkr") \
    X(300, Kbbnkr, "kbbnkr") \
    X(301, Kbbbkr, "kbbbkr") \
    X(302, Krnnkr, "krnnkr") \
    X(303, Krbbkr, "krbbkr") \
    X(304, Krrnkr, "krrnkr") \
    X(305, Krrbkr, "krrbkr") \
    X(306, Krrrkr, "krrrkr") \
    X(307, Kqnnkr, "kqnnkr") \
    X(308, Kqbbkr, "kqbbkr") \
    X(309, Kqrrkr, "kqrrkr") \
    X(310, Kqqnkr, "kqqnkr") \
    X(311, Kqqbkr, "kqqbkr") \
    X(312, Kqqrkr, "kqqrkr") \
    X(313, Kqqqkr, "kqqqkr") \
    X(314, Knnnkq, "knnnkq") \
    X(315, Kbnnkq, "kbnnkq") \
    X(316, Kbbnkq, "kbbnkq") \
    X(317, Kbbbkq, "kbbbkq") \
    X(318, Krnnkq, "krnnkq") \
    X(319, Krbbkq, "krbbkq") \
    X(320, Krrnkq, "krrnkq") \
    X(321, Krrbkq, "krrbkq") \
    X(322, Krrrkq, "krrrkq") \
    X(323, Kqnnkq, "kqnnkq") \
    X(324, Kqbbkq, "kqbbkq") \
    X(325, Kqrrkq, "kqrrkq") \
    X(326, Kqqnkq, "kqqnkq") \
    X(327, Kqqbkq, "kqqbkq") \
    X(328, Kqqrkq, "kqqrkq") \
    X(329, Kqqqkq, "kqqqkq") \
    X(330, Krbnkn, "krbnkn") \
    X(331, Kqbnkn, "kqbnkn") \
    X(332, Kqrnkn, "kqrnkn") \
    X(333, Kqrbkn, "kqrbkn") \
    X(334, Krbnkb, "krbnkb") \
    X(335, Kqbnkb, "kqbnkb") \
    X(336, Kqrnkb, "kqrnkb") \
    X(337, Kqrbkb, "kqrbkb") \
    X(338, Krbnkr, "krbnkr") \
    X(339, Kqbnkr, "kqbnkr") \
    X(340, Kqrnkr, "kqrnkr") \
    X(341, Kqrbkr, "kqrbkr") \
    X(342, Krbnkq, "krbnkq") \
    X(343, Kqbnkq, "kqbnkq") \
    X(344, Kqrnkq, "kqrnkq") \
    X(345, Kqrbkq, "kqrbkq")

// The lone man is a pawn, and the 35 trios follow the order of records 111 to 145, so each record
// is 235 higher: krbnk 125 gives krbnkp 360. Only the 15 tables whose trio also holds a pawn can
// meet en passant. For a first-side capture on e6 (44), EnPassantCaptureCode gives a pawn on f5
// (37) 5 - 1 = 4 and one on d5 (35) 3 + 7 = 10. With the target on h6 (47), ep - 7 is a6 (40), not
// a neighbouring file, and the test for file 0 turns it away.
#define VANTOREL_TB_TABLES_6_THREE_PAWN(X) \
    X(346, Kpppkp, "kpppkp") \
    X(347, Knppkp, "knppkp") \
    X(348, Knnpkp, "knnpkp") \
    X(349, Knnnkp, "knnnkp") \
    X(350, Kbppkp, "kbppkp") \
    X(351, Kbnpkp, "kbnpkp") \
    X(352, Kbnnkp, "kbnnkp") \
    X(353, Kbbpkp, "kbbpkp") \
    X(354, Kbbnkp, "kbbnkp") \
    X(355, Kbbbkp, "kbbbkp") \
    X(356, Krppkp, "krppkp") \
    X(357, Krnpkp, "krnpkp") \
    X(358, Krnnkp, "krnnkp") \
    X(359, Krbpkp, "krbpkp") \
    X(360, Krbnkp, "krbnkp") \
    X(361, Krbbkp, "krbbkp") \
    X(362, Krrpkp, "krrpkp") \
    X(363, Krrnkp, "krrnkp") \
    X(364, Krrbkp, "krrbkp") \
    X(365, Krrrkp, "krrrkp") \
    X(366, Kqppkp, "kqppkp") \
    X(367, Kqnpkp, "kqnpkp") \
    X(368, Kqnnkp, "kqnnkp") \
    X(369, Kqbpkp, "kqbpkp") \
    X(370, Kqbnkp, "kqbnkp") \
    X(371, Kqbbkp, "kqbbkp") \
    X(372, Kqrpkp, "kqrpkp") \
    X(373, Kqrnkp, "kqrnkp") \
    X(374, Kqrbkp, "kqrbkp") \
    X(375, Kqrrkp, "kqrrkp") \
    X(376, Kqqpkp, "kqqpkp") \
    X(377, Kqqnkp, "kqqnkp") \
    X(378, Kqqbkp, "kqqbkp") \
    X(379, Kqqrkp, "kqqrkp") \
    X(380, Kqqqkp, "kqqqkp")

// The trio holds at least one pawn and the lone man is a knight, bishop, rook or queen, so no en
// passant capture can arise. The 15 trios repeat for each lone man in turn: krbpkq, ninth trio and
// fourth lone man, is 381 + 3 * 15 + 8 = 434. The pawns all belong to the first-named side, so
// invert alone settles their direction. When that side is black, a pawn on e7 (52) becomes 52 ^ 56
// = 12, which is e2, before any file mirror, and it then moves up the board like a white one.
#define VANTOREL_TB_TABLES_6_PAWN_THREE_PIECE(X) \
    X(381, Kpppkn, "kpppkn") \
    X(382, Knppkn, "knppkn") \
    X(383, Knnpkn, "knnpkn") \
    X(384, Kbppkn, "kbppkn") \
    X(385, Kbnpkn, "kbnpkn") \
    X(386, Kbbpkn, "kbbpkn") \
    X(387, Krppkn, "krppkn") \
    X(388, Krnpkn, "krnpkn") \
    X(389, Krbpkn, "krbpkn") \
    X(390, Krrpkn, "krrpkn") \
    X(391, Kqppkn, "kqppkn") \
    X(392, Kqnpkn, "kqnpkn") \
    X(393, Kqbpkn, "kqbpkn") \
    X(394, Kqrpkn, "kqrpkn") \
    X(395, Kqqpkn, "kqqpkn") \
    X(396, Kpppkb, "kpppkb") \
    X(397, Knppkb, "knppkb") \
    X(398, Knnpkb, "knnpkb") \
    X(399, Kbppkb, "kbppkb") \
    X(400, Kbnpkb, "kbnpkb") \
    X(401, Kbbpkb, "kbbpkb") \
    X(402, Krppkb, "krppkb") \
    X(403, Krnpkb, "krnpkb") \
    X(404, Krbpkb, "krbpkb") \
    X(405, Krrpkb, "krrpkb") \
    X(406, Kqppkb, "kqppkb") \
    X(407, Kqnpkb, "kqnpkb") \
    X(408, Kqbpkb, "kqbpkb") \
    X(409, Kqrpkb, "kqrpkb") \
    X(410, Kqqpkb, "kqqpkb") \
    X(411, Kpppkr, "kpppkr") \
    X(412, Knppkr, "knppkr") \
    X(413, Knnpkr, "knnpkr") \
    X(414, Kbppkr, "kbppkr") \
    X(415, Kbnpkr, "kbnpkr") \
    X(416, Kbbpkr, "kbbpkr") \
    X(417, Krppkr, "krppkr") \
    X(418, Krnpkr, "krnpkr") \
    X(419, Krbpkr, "krbpkr") \
    X(420, Krrpkr, "krrpkr") \
    X(421, Kqppkr, "kqppkr") \
    X(422, Kqnpkr, "kqnpkr") \
    X(423, Kqbpkr, "kqbpkr") \
    X(424, Kqrpkr, "kqrpkr") \
    X(425, Kqqpkr, "kqqpkr") \
    X(426, Kpppkq, "kpppkq") \
    X(427, Knppkq, "knppkq") \
    X(428, Knnpkq, "knnpkq") \
    X(429, Kbppkq, "kbppkq") \
    X(430, Kbnpkq, "kbnpkq") \
    X(431, Kbbpkq, "kbbpkq") \
    X(432, Krppkq, "krppkq") \
    X(433, Krnpkq, "krnpkq") \
    X(434, Krbpkq, "krbpkq") \
    X(435, Krrpkq, "krrpkq") \
    X(436, Kqppkq, "kqppkq") \
    X(437, Kqnpkq, "kqnpkq") \
    X(438, Kqbpkq, "kqbpkq") \
    X(439, Kqrpkq, "kqrpkq") \
    X(440, Kqqpkq, "kqqpkq")

// Joins the five family lists into records 146 to 440, which makes 55 + 65 + 80 + 35 + 60 = 295
// tables. The order of the lines matters to any expansion that relies on position, because each
// list starts one record after the last one ends. X is passed on as a bare macro name and is only
// expanded where an inner list gives it arguments, so one family can also be expanded alone with
// its own X. A new family list must be added here too, or its index functions are not declared
// below.
#define VANTOREL_TB_TABLES_6(X) \
    VANTOREL_TB_TABLES_6_TWO_TWO_PAWNLESS(X) \
    VANTOREL_TB_TABLES_6_TWO_TWO_PAWNS(X) \
    VANTOREL_TB_TABLES_6_THREE_ONE_PAWNLESS(X) \
    VANTOREL_TB_TABLES_6_THREE_PAWN(X) \
    VANTOREL_TB_TABLES_6_PAWN_THREE_PIECE(X)

// Meant to be passed as X: the entry for record 203 declares IndexKnpknpSide1 and
// IndexKnpknpSide2. Only the capitalised name is pasted; record and name go unused but must stay,
// since every list entry passes three arguments. The semicolons are part of the body because
// entries have no separator between them. Both signatures match TablebaseIndexFunction, so change
// them together with that type. As the parameters are plain pointers, the compiler does not check
// the length of 16: a side with a lone rook still needs its rook in slot 9 and its king in slot
// 15.
#define VANTOREL_DECLARE_TB_INDEX(record, Name, name)                                           \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t epSquare, \
                                int32_t invert);                                                \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t epSquare, \
                                int32_t invert);
// The two expansions declare two functions for each of 145 + 295 = 440 tables, 880 in all. A new
// list entry is declared here with no further edit, but both functions still need definitions, and
// a missing one shows up only at link time, once something uses it. A repeated name compiles
// silently, since C++ lets a function be declared twice, and a repeated record number goes
// unnoticed because the macro ignores it. Callers must compare a result with kNoTablebaseIndex
// before using it as a position, as that value is the largest uint64_t.
VANTOREL_TB_TABLES_3_TO_5(VANTOREL_DECLARE_TB_INDEX)
VANTOREL_TB_TABLES_6(VANTOREL_DECLARE_TB_INDEX)
