// The catalogue of the 440 tables and the material signature tree that finds a table for the
// material on the board.
#include "tablebase/index/index_counts.h"
#include "tablebase/index/six_man_counts.h"
#include "tablebase/tablebase.h"

namespace {

// id, table name, flags; the index functions are Index<Name>Side1 and Index<Name>Side2. A row
// whose slots are null is neither registered nor probed.
#define TB_ROW(id, Name, name, flags) \
    {id, flags, {Index##Name##Side1, Index##Name##Side2}, name, \
     {tbPositionCounts3To5[id][0], tbPositionCounts3To5[id][1]}}
// Differs from TB_ROW only in the source of the position counts, which are indexed by the record
// id itself and not by an offset from 146. Name is pasted into the function names and name is the
// string that is parsed for the material, so both must spell the same table. TB_ROW6(147, Kbnknn,
// "kbnknn", 0) gives IndexKbnknnSide1, IndexKbnknnSide2 and the counts tbPositionCounts6[147][0]
// and [1]. The id must equal the row's place in tbRecords, because the block cache uses record ids
// as indices into that array.
#define TB_ROW6(id, Name, name, flags) \
    {id, flags, {Index##Name##Side1, Index##Name##Side2}, name, {tbPositionCounts6[id][0], tbPositionCounts6[id][1]}}

}  // namespace

// Record order: 3 men from 1, 4 men from 6, 5 men from 36, 6 men from 146.
TablebaseRecord tbRecords[kTablebaseRecordCount] = {
    {0, flagSymmetric, {nullptr, nullptr}, "kk", {0, 0}},
    TB_ROW(1, Kpk, "kpk", 0),
    TB_ROW(2, Knk, "knk", 0),
    TB_ROW(3, Kbk, "kbk", 0),
    TB_ROW(4, Krk, "krk", 0),
    TB_ROW(5, Kqk, "kqk", 0),
    TB_ROW(6, Kpkp, "kpkp", 0),
    TB_ROW(7, Knkp, "knkp", 0),
    TB_ROW(8, Knkn, "knkn", flagSymmetric),
    TB_ROW(9, Kbkp, "kbkp", 0),
    TB_ROW(10, Kbkn, "kbkn", 0),
    TB_ROW(11, Kbkb, "kbkb", flagSymmetric),
    TB_ROW(12, Krkp, "krkp", 0),
    TB_ROW(13, Krkn, "krkn", 0),
    TB_ROW(14, Krkb, "krkb", 0),
    TB_ROW(15, Krkr, "krkr", flagSymmetric),
    TB_ROW(16, Kqkp, "kqkp", 0),
    TB_ROW(17, Kqkn, "kqkn", 0),
    TB_ROW(18, Kqkb, "kqkb", 0),
    TB_ROW(19, Kqkr, "kqkr", 0),
    TB_ROW(20, Kqkq, "kqkq", flagSymmetric),
    TB_ROW(21, Kppk, "kppk", 0),
    TB_ROW(22, Knpk, "knpk", 0),
    TB_ROW(23, Knnk, "knnk", 0),
    TB_ROW(24, Kbpk, "kbpk", 0),
    TB_ROW(25, Kbnk, "kbnk", 0),
    TB_ROW(26, Kbbk, "kbbk", 0),
    TB_ROW(27, Krpk, "krpk", 0),
    TB_ROW(28, Krnk, "krnk", 0),
    TB_ROW(29, Krbk, "krbk", 0),
    TB_ROW(30, Krrk, "krrk", 0),
    TB_ROW(31, Kqpk, "kqpk", 0),
    TB_ROW(32, Kqnk, "kqnk", 0),
    TB_ROW(33, Kqbk, "kqbk", 0),
    TB_ROW(34, Kqrk, "kqrk", 0),
    TB_ROW(35, Kqqk, "kqqk", 0),
    TB_ROW(36, Kppkp, "kppkp", 0),
    TB_ROW(37, Kppkn, "kppkn", 0),
    TB_ROW(38, Kppkb, "kppkb", 0),
    TB_ROW(39, Kppkr, "kppkr", 0),
    TB_ROW(40, Kppkq, "kppkq", 0),
    TB_ROW(41, Knpkp, "knpkp", 0),
    TB_ROW(42, Knpkn, "knpkn", 0),
    TB_ROW(43, Knpkb, "knpkb", 0),
    TB_ROW(44, Knpkr, "knpkr", 0),
    TB_ROW(45, Knpkq, "knpkq", 0),
    TB_ROW(46, Knnkp, "knnkp", 0),
    TB_ROW(47, Knnkn, "knnkn", 0),
    TB_ROW(48, Knnkb, "knnkb", 0),
    TB_ROW(49, Knnkr, "knnkr", 0),
    TB_ROW(50, Knnkq, "knnkq", 0),
    TB_ROW(51, Kbpkp, "kbpkp", 0),
    TB_ROW(52, Kbpkn, "kbpkn", 0),
    TB_ROW(53, Kbpkb, "kbpkb", 0),
    TB_ROW(54, Kbpkr, "kbpkr", 0),
    TB_ROW(55, Kbpkq, "kbpkq", 0),
    TB_ROW(56, Kbnkp, "kbnkp", 0),
    TB_ROW(57, Kbnkn, "kbnkn", 0),
    TB_ROW(58, Kbnkb, "kbnkb", 0),
    TB_ROW(59, Kbnkr, "kbnkr", 0),
    TB_ROW(60, Kbnkq, "kbnkq", 0),
    TB_ROW(61, Kbbkp, "kbbkp", 0),
    TB_ROW(62, Kbbkn, "kbbkn", 0),
    TB_ROW(63, Kbbkb, "kbbkb", 0),
    TB_ROW(64, Kbbkr, "kbbkr", 0),
    TB_ROW(65, Kbbkq, "kbbkq", 0),
    TB_ROW(66, Krpkp, "krpkp", 0),
    TB_ROW(67, Krpkn, "krpkn", 0),
    TB_ROW(68, Krpkb, "krpkb", 0),
    TB_ROW(69, Krpkr, "krpkr", 0),
    TB_ROW(70, Krpkq, "krpkq", 0),
    TB_ROW(71, Krnkp, "krnkp", 0),
    TB_ROW(72, Krnkn, "krnkn", 0),
    TB_ROW(73, Krnkb, "krnkb", 0),
    TB_ROW(74, Krnkr, "krnkr", 0),
    TB_ROW(75, Krnkq, "krnkq", 0),
    TB_ROW(76, Krbkp, "krbkp", 0),
    TB_ROW(77, Krbkn, "krbkn", 0),
    TB_ROW(78, Krbkb, "krbkb", 0),
    TB_ROW(79, Krbkr, "krbkr", 0),
    TB_ROW(80, Krbkq, "krbkq", 0),
    TB_ROW(81, Krrkp, "krrkp", 0),
    TB_ROW(82, Krrkn, "krrkn", 0),
    TB_ROW(83, Krrkb, "krrkb", 0),
    TB_ROW(84, Krrkr, "krrkr", 0),
    TB_ROW(85, Krrkq, "krrkq", 0),
    TB_ROW(86, Kqpkp, "kqpkp", 0),
    TB_ROW(87, Kqpkn, "kqpkn", 0),
    TB_ROW(88, Kqpkb, "kqpkb", 0),
    TB_ROW(89, Kqpkr, "kqpkr", 0),
    TB_ROW(90, Kqpkq, "kqpkq", 0),
    TB_ROW(91, Kqnkp, "kqnkp", 0),
    TB_ROW(92, Kqnkn, "kqnkn", 0),
    TB_ROW(93, Kqnkb, "kqnkb", 0),
    TB_ROW(94, Kqnkr, "kqnkr", 0),
    TB_ROW(95, Kqnkq, "kqnkq", 0),
    TB_ROW(96, Kqbkp, "kqbkp", 0),
    TB_ROW(97, Kqbkn, "kqbkn", 0),
    TB_ROW(98, Kqbkb, "kqbkb", 0),
    TB_ROW(99, Kqbkr, "kqbkr", 0),
    TB_ROW(100, Kqbkq, "kqbkq", 0),
    TB_ROW(101, Kqrkp, "kqrkp", 0),
    TB_ROW(102, Kqrkn, "kqrkn", 0),
    TB_ROW(103, Kqrkb, "kqrkb", 0),
    TB_ROW(104, Kqrkr, "kqrkr", 0),
    TB_ROW(105, Kqrkq, "kqrkq", 0),
    TB_ROW(106, Kqqkp, "kqqkp", 0),
    TB_ROW(107, Kqqkn, "kqqkn", 0),
    TB_ROW(108, Kqqkb, "kqqkb", 0),
    TB_ROW(109, Kqqkr, "kqqkr", 0),
    TB_ROW(110, Kqqkq, "kqqkq", 0),
    TB_ROW(111, Kpppk, "kpppk", 0),
    TB_ROW(112, Knppk, "knppk", 0),
    TB_ROW(113, Knnpk, "knnpk", 0),
    TB_ROW(114, Knnnk, "knnnk", 0),
    TB_ROW(115, Kbppk, "kbppk", 0),
    TB_ROW(116, Kbnpk, "kbnpk", 0),
    TB_ROW(117, Kbnnk, "kbnnk", 0),
    TB_ROW(118, Kbbpk, "kbbpk", 0),
    TB_ROW(119, Kbbnk, "kbbnk", 0),
    TB_ROW(120, Kbbbk, "kbbbk", 0),
    TB_ROW(121, Krppk, "krppk", 0),
    TB_ROW(122, Krnpk, "krnpk", 0),
    TB_ROW(123, Krnnk, "krnnk", 0),
    TB_ROW(124, Krbpk, "krbpk", 0),
    TB_ROW(125, Krbnk, "krbnk", 0),
    TB_ROW(126, Krbbk, "krbbk", 0),
    TB_ROW(127, Krrpk, "krrpk", 0),
    TB_ROW(128, Krrnk, "krrnk", 0),
    TB_ROW(129, Krrbk, "krrbk", 0),
    TB_ROW(130, Krrrk, "krrrk", 0),
    TB_ROW(131, Kqppk, "kqppk", 0),
    TB_ROW(132, Kqnpk, "kqnpk", 0),
    TB_ROW(133, Kqnnk, "kqnnk", 0),
    TB_ROW(134, Kqbpk, "kqbpk", 0),
    TB_ROW(135, Kqbnk, "kqbnk", 0),
    TB_ROW(136, Kqbbk, "kqbbk", 0),
    TB_ROW(137, Kqrpk, "kqrpk", 0),
    TB_ROW(138, Kqrnk, "kqrnk", 0),
    TB_ROW(139, Kqrbk, "kqrbk", 0),
    TB_ROW(140, Kqrrk, "kqrrk", 0),
    TB_ROW(141, Kqqpk, "kqqpk", 0),
    TB_ROW(142, Kqqnk, "kqqnk", 0),
    TB_ROW(143, Kqqbk, "kqqbk", 0),
    TB_ROW(144, Kqqrk, "kqqrk", 0),
    TB_ROW(145, Kqqqk, "kqqqk", 0),
    TB_ROW6(146, Knnknn, "knnknn", flagSymmetric),
    TB_ROW6(147, Kbnknn, "kbnknn", 0),
    TB_ROW6(148, Kbbknn, "kbbknn", 0),
    TB_ROW6(149, Kbbkbn, "kbbkbn", 0),
    TB_ROW6(150, Kbbkbb, "kbbkbb", flagSymmetric),
    TB_ROW6(151, Krnknn, "krnknn", flagTwoByteEntries),
    TB_ROW6(152, Krnkbb, "krnkbb", flagTwoByteEntries),
    TB_ROW6(153, Krbknn, "krbknn", flagTwoByteEntries),
    TB_ROW6(154, Krbkbb, "krbkbb", 0),
    TB_ROW6(155, Krrknn, "krrknn", 0),
    TB_ROW6(156, Krrkbn, "krrkbn", 0),
    TB_ROW6(157, Krrkbb, "krrkbb", 0),
    TB_ROW6(158, Krrkrn, "krrkrn", 0),
    TB_ROW6(159, Krrkrb, "krrkrb", 0),
    TB_ROW6(160, Krrkrr, "krrkrr", flagSymmetric),
    TB_ROW6(161, Kqnknn, "kqnknn", 0),
    TB_ROW6(162, Kqnkbb, "kqnkbb", 0),
    TB_ROW6(163, Kqnkrr, "kqnkrr", flagTwoByteEntries),
    TB_ROW6(164, Kqbknn, "kqbknn", 0),
    TB_ROW6(165, Kqbkbb, "kqbkbb", 0),
    TB_ROW6(166, Kqbkrr, "kqbkrr", 0),
    TB_ROW6(167, Kqrknn, "kqrknn", 0),
    TB_ROW6(168, Kqrkbb, "kqrkbb", 0),
    TB_ROW6(169, Kqrkrr, "kqrkrr", 0),
    TB_ROW6(170, Kqqknn, "kqqknn", 0),
    TB_ROW6(171, Kqqkbn, "kqqkbn", 0),
    TB_ROW6(172, Kqqkbb, "kqqkbb", 0),
    TB_ROW6(173, Kqqkrn, "kqqkrn", 0),
    TB_ROW6(174, Kqqkrb, "kqqkrb", 0),
    TB_ROW6(175, Kqqkrr, "kqqkrr", 0),
    TB_ROW6(176, Kqqkqn, "kqqkqn", 0),
    TB_ROW6(177, Kqqkqb, "kqqkqb", 0),
    TB_ROW6(178, Kqqkqr, "kqqkqr", 0),
    TB_ROW6(179, Kqqkqq, "kqqkqq", flagSymmetric),
    TB_ROW6(180, Kbnkbn, "kbnkbn", flagSymmetric),
    TB_ROW6(181, Krnkrn, "krnkrn", flagSymmetric),
    TB_ROW6(182, Krbkrb, "krbkrb", flagSymmetric),
    TB_ROW6(183, Kqnkqn, "kqnkqn", flagSymmetric),
    TB_ROW6(184, Kqbkqb, "kqbkqb", flagSymmetric),
    TB_ROW6(185, Kqrkqr, "kqrkqr", flagSymmetric),
    TB_ROW6(186, Krnkbn, "krnkbn", flagTwoByteEntries | flagSplit),
    TB_ROW6(187, Krbkbn, "krbkbn", flagSplit),
    TB_ROW6(188, Krbkrn, "krbkrn", 0),
    TB_ROW6(189, Kqnkbn, "kqnkbn", 0),
    TB_ROW6(190, Kqnkrn, "kqnkrn", flagSplit),
    TB_ROW6(191, Kqnkrb, "kqnkrb", flagSplit),
    TB_ROW6(192, Kqbkbn, "kqbkbn", 0),
    TB_ROW6(193, Kqbkrn, "kqbkrn", flagSplit),
    TB_ROW6(194, Kqbkrb, "kqbkrb", flagSplit),
    TB_ROW6(195, Kqbkqn, "kqbkqn", 0),
    TB_ROW6(196, Kqrkbn, "kqrkbn", 0),
    TB_ROW6(197, Kqrkrn, "kqrkrn", 0),
    TB_ROW6(198, Kqrkrb, "kqrkrb", 0),
    TB_ROW6(199, Kqrkqn, "kqrkqn", 0),
    TB_ROW6(200, Kqrkqb, "kqrkqb", 0),
    TB_ROW6(201, Kppkpp, "kppkpp", flagSymmetric | flagTwoByteEntries),
    TB_ROW6(202, Knpkpp, "knpkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(203, Knpknp, "knpknp", flagSymmetric | flagSplit),
    TB_ROW6(204, Knnkpp, "knnkpp", flagTwoByteEntries),
    TB_ROW6(205, Knnknp, "knnknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(206, Kbpkpp, "kbpkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(207, Kbpknp, "kbpknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(208, Kbpknn, "kbpknn", flagTwoByteEntries | flagSplit),
    TB_ROW6(209, Kbpkbp, "kbpkbp", flagSymmetric | flagSplit),
    TB_ROW6(210, Kbnkpp, "kbnkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(211, Kbnknp, "kbnknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(212, Kbnkbp, "kbnkbp", flagSplit),
    TB_ROW6(213, Kbbkpp, "kbbkpp", 0),
    TB_ROW6(214, Kbbknp, "kbbknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(215, Kbbkbp, "kbbkbp", flagSplit),
    TB_ROW6(216, Krpkpp, "krpkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(217, Krpknp, "krpknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(218, Krpknn, "krpknn", flagTwoByteEntries | flagSplit),
    TB_ROW6(219, Krpkbp, "krpkbp", flagTwoByteEntries | flagSplit),
    TB_ROW6(220, Krpkbn, "krpkbn", flagTwoByteEntries | flagSplit),
    TB_ROW6(221, Krpkbb, "krpkbb", flagTwoByteEntries | flagSplit),
    TB_ROW6(222, Krpkrp, "krpkrp", flagSymmetric | flagSplit),
    TB_ROW6(223, Krnkpp, "krnkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(224, Krnknp, "krnknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(225, Krnkbp, "krnkbp", flagTwoByteEntries | flagSplit),
    TB_ROW6(226, Krnkrp, "krnkrp", flagSplit),
    TB_ROW6(227, Krbkpp, "krbkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(228, Krbknp, "krbknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(229, Krbkbp, "krbkbp", flagSplit),
    TB_ROW6(230, Krbkrp, "krbkrp", flagSplit),
    TB_ROW6(231, Krrkpp, "krrkpp", flagTwoByteEntries),
    TB_ROW6(232, Krrknp, "krrknp", flagTwoByteEntries | flagSplit),
    TB_ROW6(233, Krrkbp, "krrkbp", flagSplit),
    TB_ROW6(234, Krrkrp, "krrkrp", flagSplit),
    TB_ROW6(235, Kqpkpp, "kqpkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(236, Kqpknp, "kqpknp", flagSplit),
    TB_ROW6(237, Kqpknn, "kqpknn", flagSplit),
    TB_ROW6(238, Kqpkbp, "kqpkbp", flagSplit),
    TB_ROW6(239, Kqpkbn, "kqpkbn", flagSplit),
    TB_ROW6(240, Kqpkbb, "kqpkbb", flagSplit),
    TB_ROW6(241, Kqpkrp, "kqpkrp", flagSplit),
    TB_ROW6(242, Kqpkrn, "kqpkrn", flagSplit),
    TB_ROW6(243, Kqpkrb, "kqpkrb", flagTwoByteEntries | flagSplit),
    TB_ROW6(244, Kqpkrr, "kqpkrr", flagTwoByteEntries | flagSplit),
    TB_ROW6(245, Kqpkqp, "kqpkqp", flagSymmetric | flagTwoByteEntries | flagSplit),
    TB_ROW6(246, Kqnkpp, "kqnkpp", flagTwoByteEntries | flagSplit),
    TB_ROW6(247, Kqnknp, "kqnknp", flagSplit),
    TB_ROW6(248, Kqnkbp, "kqnkbp", flagSplit),
    TB_ROW6(249, Kqnkrp, "kqnkrp", flagSplit),
    TB_ROW6(250, Kqnkqp, "kqnkqp", flagTwoByteEntries | flagSplit),
    TB_ROW6(251, Kqbkpp, "kqbkpp", flagSplit),
    TB_ROW6(252, Kqbknp, "kqbknp", flagSplit),
    TB_ROW6(253, Kqbkbp, "kqbkbp", flagSplit),
    TB_ROW6(254, Kqbkrp, "kqbkrp", flagSplit),
    TB_ROW6(255, Kqbkqp, "kqbkqp", flagTwoByteEntries | flagSplit),
    TB_ROW6(256, Kqrkpp, "kqrkpp", flagSplit),
    TB_ROW6(257, Kqrknp, "kqrknp", flagSplit),
    TB_ROW6(258, Kqrkbp, "kqrkbp", flagSplit),
    TB_ROW6(259, Kqrkrp, "kqrkrp", flagSplit),
    TB_ROW6(260, Kqrkqp, "kqrkqp", flagTwoByteEntries | flagSplit),
    TB_ROW6(261, Kqqkpp, "kqqkpp", 0),
    TB_ROW6(262, Kqqknp, "kqqknp", flagSplit),
    TB_ROW6(263, Kqqkbp, "kqqkbp", flagSplit),
    TB_ROW6(264, Kqqkrp, "kqqkrp", flagSplit),
    TB_ROW6(265, Kqqkqp, "kqqkqp", flagSplit),
    TB_ROW6(266, Knnnkn, "knnnkn", 0),
    TB_ROW6(267, Kbnnkn, "kbnnkn", 0),
    TB_ROW6(268, Kbbnkn, "kbbnkn", 0),
    TB_ROW6(269, Kbbbkn, "kbbbkn", 0),
    TB_ROW6(270, Krnnkn, "krnnkn", 0),
    TB_ROW6(271, Krbbkn, "krbbkn", 0),
    TB_ROW6(272, Krrnkn, "krrnkn", 0),
    TB_ROW6(273, Krrbkn, "krrbkn", 0),
    TB_ROW6(274, Krrrkn, "krrrkn", 0),
    TB_ROW6(275, Kqnnkn, "kqnnkn", 0),
    TB_ROW6(276, Kqbbkn, "kqbbkn", 0),
    TB_ROW6(277, Kqrrkn, "kqrrkn", 0),
    TB_ROW6(278, Kqqnkn, "kqqnkn", 0),
    TB_ROW6(279, Kqqbkn, "kqqbkn", 0),
    TB_ROW6(280, Kqqrkn, "kqqrkn", 0),
    TB_ROW6(281, Kqqqkn, "kqqqkn", 0),
    TB_ROW6(282, Knnnkb, "knnnkb", 0),
    TB_ROW6(283, Kbnnkb, "kbnnkb", 0),
    TB_ROW6(284, Kbbnkb, "kbbnkb", 0),
    TB_ROW6(285, Kbbbkb, "kbbbkb", 0),
    TB_ROW6(286, Krnnkb, "krnnkb", 0),
    TB_ROW6(287, Krbbkb, "krbbkb", 0),
    TB_ROW6(288, Krrnkb, "krrnkb", 0),
    TB_ROW6(289, Krrbkb, "krrbkb", 0),
    TB_ROW6(290, Krrrkb, "krrrkb", 0),
    TB_ROW6(291, Kqnnkb, "kqnnkb", 0),
    TB_ROW6(292, Kqbbkb, "kqbbkb", 0),
    TB_ROW6(293, Kqrrkb, "kqrrkb", 0),
    TB_ROW6(294, Kqqnkb, "kqqnkb", 0),
    TB_ROW6(295, Kqqbkb, "kqqbkb", 0),
    TB_ROW6(296, Kqqrkb, "kqqrkb", 0),
    TB_ROW6(297, Kqqqkb, "kqqqkb", 0),
    TB_ROW6(298, Knnnkr, "knnnkr", 0),
    TB_ROW6(299, Kbnnkr, "kbnnkr", 0),
    TB_ROW6(300, Kbbnkr, "kbbnkr", 0),
    TB_ROW6(301, Kbbbkr, "kbbbkr", 0),
    TB_ROW6(302, Krnnkr, "krnnkr", 0),
    TB_ROW6(303, Krbbkr, "krbbkr", 0),
    TB_ROW6(304, Krrnkr, "krrnkr", 0),
    TB_ROW6(305, Krrbkr, "krrbkr", 0),
    TB_ROW6(306, Krrrkr, "krrrkr", 0),
    TB_ROW6(307, Kqnnkr, "kqnnkr", 0),
    TB_ROW6(308, Kqbbkr, "kqbbkr", 0),
    TB_ROW6(309, Kqrrkr, "kqrrkr", 0),
    TB_ROW6(310, Kqqnkr, "kqqnkr", 0),
    TB_ROW6(311, Kqqbkr, "kqqbkr", 0),
    TB_ROW6(312, Kqqrkr, "kqqrkr", 0),
    TB_ROW6(313, Kqqqkr, "kqqqkr", 0),
    TB_ROW6(314, Knnnkq, "knnnkq", 0),
    TB_ROW6(315, Kbnnkq, "kbnnkq", 0),
    TB_ROW6(316, Kbbnkq, "kbbnkq", 0),
    TB_ROW6(317, Kbbbkq, "kbbbkq", 0),
    TB_ROW6(318, Krnnkq, "krnnkq", 0),
    TB_ROW6(319, Krbbkq, "krbbkq", 0),
    TB_ROW6(320, Krrnkq, "krrnkq", 0),
    TB_ROW6(321, Krrbkq, "krrbkq", 0),
    TB_ROW6(322, Krrrkq, "krrrkq", 0),
    TB_ROW6(323, Kqnnkq, "kqnnkq", 0),
    TB_ROW6(324, Kqbbkq, "kqbbkq", 0),
    TB_ROW6(325, Kqrrkq, "kqrrkq", 0),
    TB_ROW6(326, Kqqnkq, "kqqnkq", 0),
    TB_ROW6(327, Kqqbkq, "kqqbkq", 0),
    TB_ROW6(328, Kqqrkq, "kqqrkq", 0),
    TB_ROW6(329, Kqqqkq, "kqqqkq", 0),
    TB_ROW6(330, Krbnkn, "krbnkn", 0),
    TB_ROW6(331, Kqbnkn, "kqbnkn", 0),
    TB_ROW6(332, Kqrnkn, "kqrnkn", 0),
    TB_ROW6(333, Kqrbkn, "kqrbkn", 0),
    TB_ROW6(334, Krbnkb, "krbnkb", 0),
    TB_ROW6(335, Kqbnkb, "kqbnkb", 0),
    TB_ROW6(336, Kqrnkb, "kqrnkb", 0),
    TB_ROW6(337, Kqrbkb, "kqrbkb", 0),
    TB_ROW6(338, Krbnkr, "krbnkr", 0),
    TB_ROW6(339, Kqbnkr, "kqbnkr", 0),
    TB_ROW6(340, Kqrnkr, "kqrnkr", 0),
    TB_ROW6(341, Kqrbkr, "kqrbkr", 0),
    TB_ROW6(342, Krbnkq, "krbnkq", 0),
    TB_ROW6(343, Kqbnkq, "kqbnkq", flagSplit),
    TB_ROW6(344, Kqrnkq, "kqrnkq", 0),
    TB_ROW6(345, Kqrbkq, "kqrbkq", 0),
    TB_ROW6(346, Kpppkp, "kpppkp", flagTwoByteEntries),
    TB_ROW6(347, Knppkp, "knppkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(348, Knnpkp, "knnpkp", flagSplit),
    TB_ROW6(349, Knnnkp, "knnnkp", 0),
    TB_ROW6(350, Kbppkp, "kbppkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(351, Kbnpkp, "kbnpkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(352, Kbnnkp, "kbnnkp", flagSplit),
    TB_ROW6(353, Kbbpkp, "kbbpkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(354, Kbbnkp, "kbbnkp", flagSplit),
    TB_ROW6(355, Kbbbkp, "kbbbkp", 0),
    TB_ROW6(356, Krppkp, "krppkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(357, Krnpkp, "krnpkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(358, Krnnkp, "krnnkp", flagSplit),
    TB_ROW6(359, Krbpkp, "krbpkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(360, Krbnkp, "krbnkp", flagSplit),
    TB_ROW6(361, Krbbkp, "krbbkp", flagSplit),
    TB_ROW6(362, Krrpkp, "krrpkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(363, Krrnkp, "krrnkp", flagSplit),
    TB_ROW6(364, Krrbkp, "krrbkp", flagSplit),
    TB_ROW6(365, Krrrkp, "krrrkp", 0),
    TB_ROW6(366, Kqppkp, "kqppkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(367, Kqnpkp, "kqnpkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(368, Kqnnkp, "kqnnkp", flagSplit),
    TB_ROW6(369, Kqbpkp, "kqbpkp", flagTwoByteEntries | flagSplit),
    TB_ROW6(370, Kqbnkp, "kqbnkp", flagSplit),
    TB_ROW6(371, Kqbbkp, "kqbbkp", flagSplit),
    TB_ROW6(372, Kqrpkp, "kqrpkp", flagSplit),
    TB_ROW6(373, Kqrnkp, "kqrnkp", flagSplit),
    TB_ROW6(374, Kqrbkp, "kqrbkp", flagSplit),
    TB_ROW6(375, Kqrrkp, "kqrrkp", flagSplit),
    TB_ROW6(376, Kqqpkp, "kqqpkp", flagSplit),
    TB_ROW6(377, Kqqnkp, "kqqnkp", flagSplit),
    TB_ROW6(378, Kqqbkp, "kqqbkp", flagSplit),
    TB_ROW6(379, Kqqrkp, "kqqrkp", flagSplit),
    TB_ROW6(380, Kqqqkp, "kqqqkp", 0),
    TB_ROW6(381, Kpppkn, "kpppkn", 0),
    TB_ROW6(382, Knppkn, "knppkn", flagSplit),
    TB_ROW6(383, Knnpkn, "knnpkn", flagSplit),
    TB_ROW6(384, Kbppkn, "kbppkn", flagSplit),
    TB_ROW6(385, Kbnpkn, "kbnpkn", flagSplit),
    TB_ROW6(386, Kbbpkn, "kbbpkn", flagSplit),
    TB_ROW6(387, Krppkn, "krppkn", flagSplit),
    TB_ROW6(388, Krnpkn, "krnpkn", flagSplit),
    TB_ROW6(389, Krbpkn, "krbpkn", flagSplit),
    TB_ROW6(390, Krrpkn, "krrpkn", flagSplit),
    TB_ROW6(391, Kqppkn, "kqppkn", flagSplit),
    TB_ROW6(392, Kqnpkn, "kqnpkn", flagSplit),
    TB_ROW6(393, Kqbpkn, "kqbpkn", flagSplit),
    TB_ROW6(394, Kqrpkn, "kqrpkn", flagSplit),
    TB_ROW6(395, Kqqpkn, "kqqpkn", flagSplit),
    TB_ROW6(396, Kpppkb, "kpppkb", 0),
    TB_ROW6(397, Knppkb, "knppkb", flagSplit),
    TB_ROW6(398, Knnpkb, "knnpkb", flagSplit),
    TB_ROW6(399, Kbppkb, "kbppkb", flagSplit),
    TB_ROW6(400, Kbnpkb, "kbnpkb", flagSplit),
    TB_ROW6(401, Kbbpkb, "kbbpkb", flagSplit),
    TB_ROW6(402, Krppkb, "krppkb", flagSplit),
    TB_ROW6(403, Krnpkb, "krnpkb", flagSplit),
    TB_ROW6(404, Krbpkb, "krbpkb", flagSplit),
    TB_ROW6(405, Krrpkb, "krrpkb", flagSplit),
    TB_ROW6(406, Kqppkb, "kqppkb", flagSplit),
    TB_ROW6(407, Kqnpkb, "kqnpkb", flagSplit),
    TB_ROW6(408, Kqbpkb, "kqbpkb", flagSplit),
    TB_ROW6(409, Kqrpkb, "kqrpkb", flagSplit),
    TB_ROW6(410, Kqqpkb, "kqqpkb", flagSplit),
    TB_ROW6(411, Kpppkr, "kpppkr", 0),
    TB_ROW6(412, Knppkr, "knppkr", flagSplit),
    TB_ROW6(413, Knnpkr, "knnpkr", flagSplit),
    TB_ROW6(414, Kbppkr, "kbppkr", flagTwoByteEntries | flagSplit),
    TB_ROW6(415, Kbnpkr, "kbnpkr", flagTwoByteEntries | flagSplit),
    TB_ROW6(416, Kbbpkr, "kbbpkr", flagTwoByteEntries | flagSplit),
    TB_ROW6(417, Krppkr, "krppkr", flagSplit),
    TB_ROW6(418, Krnpkr, "krnpkr", flagSplit),
    TB_ROW6(419, Krbpkr, "krbpkr", flagSplit),
    TB_ROW6(420, Krrpkr, "krrpkr", flagSplit),
    TB_ROW6(421, Kqppkr, "kqppkr", flagSplit),
    TB_ROW6(422, Kqnpkr, "kqnpkr", flagSplit),
    TB_ROW6(423, Kqbpkr, "kqbpkr", flagSplit),
    TB_ROW6(424, Kqrpkr, "kqrpkr", flagSplit),
    TB_ROW6(425, Kqqpkr, "kqqpkr", flagSplit),
    TB_ROW6(426, Kpppkq, "kpppkq", flagTwoByteEntries),
    TB_ROW6(427, Knppkq, "knppkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(428, Knnpkq, "knnpkq", flagSplit),
    TB_ROW6(429, Kbppkq, "kbppkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(430, Kbnpkq, "kbnpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(431, Kbbpkq, "kbbpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(432, Krppkq, "krppkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(433, Krnpkq, "krnpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(434, Krbpkq, "krbpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(435, Krrpkq, "krrpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(436, Kqppkq, "kqppkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(437, Kqnpkq, "kqnpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(438, Kqbpkq, "kqbpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(439, Kqrpkq, "kqrpkq", flagTwoByteEntries | flagSplit),
    TB_ROW6(440, Kqqpkq, "kqqpkq", flagSplit),
};

#undef TB_ROW
#undef TB_ROW6

namespace {

// Levels 1 to 9 point to the child for each count, level 10 holds the signed record numbers.
union SignatureSlot {
    // Nothing in a slot tells which member is in use; only the depth of the walk does. Code that
    // goes down the tree must therefore count its levels and read this member at the first nine
    // only.
    struct SignatureNode* child;
    // Positive when the first five counts belong to the side named first in the table name,
    // negative when the two sides are exchanged, and 0 when no table is entered for the material.
    int32_t id;
};

// One node stands for one choice of all the earlier counts. Its slots are indexed by the next
// count, in the order pawn, knight, bishop, rook, queen for the first side and then the same for
// the second.
struct SignatureNode {
    // The men still to be given out at this level, which is also the highest valid index of slots.
    // It is 4 at the root and falls by each count chosen on the way down.
    int32_t maxCount;
    // Holds maxCount + 1 elements, since a count of 0 is a choice too. Except at the root, it
    // points into the node's own memory block and is not to be freed separately.
    SignatureSlot* slots;
};

// One slot for each pawn count of the first side, 0 to 4.
SignatureSlot rootSlots[5];
// The budget of 4 is the number of men besides the two kings, so the tree covers material of up to
// six men. A larger table would need a larger budget here, in rootSlots and in CreateSignatureTree
// alike.
SignatureNode signatureRoot = {4, rootSlots};
// While this is 0 the root slots hold null children, so FindSignatureSlot tests it before it
// follows any of them.
uint8_t tbSignatureTreeBuilt = 0;

// Builds the subtree below one choice of counts by recursion. The depth is the number of levels
// still to come beneath this node, and at 0 the slots are leaves. Because the budget shrinks with
// each count, only material of at most four men besides the kings gets a path: ten counts with a
// sum of at most 4 make 1,001 leaves, against 9,765,625 for a plain table of five values for each
// of ten counts. The nodes below the root number 2,001 and are not released by this code.
SignatureNode* AllocateSignatureNode(int32_t budget, uint32_t depth) {
    // Header and slots in one block.
    const uint64_t bytes = sizeof(SignatureNode) + sizeof(SignatureSlot) * static_cast<uint64_t>(budget + 1);
    // The size follows the budget: with 64-bit pointers a node of budget 4 takes 16 bytes for the
    // header and 5 times 8 for its slots, 56 in all, while a node of budget 0 takes 24.
    auto* node = static_cast<SignatureNode*>(AllocateTablebaseMemory(bytes));
    node->maxCount = budget;
    // The slots start directly behind the header. SignatureNode holds a pointer itself, so its
    // size is a multiple of the alignment the slots need. Adding a field to the header keeps this
    // true, as both the size above and this address follow sizeof.
    node->slots = reinterpret_cast<SignatureSlot*>(node + 1);
    // The upper bound is included, so a node with nothing left to give out still has slot 0. Every
    // path thus has the same ten levels, and the walk needs no early end for material that is used
    // up.
    for (int32_t c = 0; c <= budget; ++c) {
        if (depth == 0) {
            // 0 can serve as the mark for no table because the one record with that id is the bare
            // kings, which have no index functions. The leaves must be set here, as a lookup may
            // read one that no table was ever entered for.
            node->slots[c].id = 0;
        } else {
            // Choosing c men here leaves budget - c for the later levels. With a budget of 4 and
            // two pawns chosen, the child accepts at most two men; with four chosen, each level
            // below has the single slot for 0.
            node->slots[c].child = AllocateSignatureNode(budget - c, depth - 1);
        }
    }
    return node;
}

// The leaf slot of the material, or null when a count exceeds what the tree covers.
SignatureSlot* FindSignatureSlot(const uint32_t counts[10]) {
    // Before the tree exists an insertion therefore reports false and a lookup gives 0, the same
    // answers as for material that is too large.
    if (!tbSignatureTreeBuilt) return nullptr;
    // The walk takes one step for each count. For "kqpkr" the counts are 1 0 0 0 1 and 0 0 0 1 0:
    // the pawn brings the budget from 4 to 3, the queen to 2 and the rook of the other side to 1,
    // and the last count, 0, picks slot 0 of a leaf node whose maxCount is 1.
    const SignatureNode* node = &signatureRoot;
    for (int32_t level = 0; level < 9; ++level) {
        // This must come before the index below, which would otherwise run past the slots. As
        // maxCount is what the earlier counts left over, the test also limits the sum: three pawns
        // against two pass the root with 1 left, and the 2 at the sixth count is then refused. The
        // budget is never negative, so the cast to unsigned keeps its value.
        if (counts[level] > static_cast<uint32_t>(node->maxCount)) return nullptr;
        node = node->slots[counts[level]].child;
    }
    // The tenth count is tested outside the loop because its slot holds a record number and must
    // not be followed as a child.
    if (counts[9] > static_cast<uint32_t>(node->maxCount)) return nullptr;
    // The address of the slot is returned and not its value, so that insertion and lookup can
    // share one walk.
    return &node->slots[counts[9]];
}

}  // namespace

// Counts the men of one side up to the next 'k' or the end of the text, in the order pawn, knight,
// bishop, rook, queen. The text must start behind the side's own king; if it starts at a 'k', the
// counts are all 0. The place where it stopped is returned so that the caller can go on with the
// other side: "bnknn" gives 0 1 1 0 0 and returns "knn".
const char* ParseSideMaterial(uint32_t counts[5], const char* text) {
    // The callers may pass arrays with no values yet, as RegisterMaterialSignature does, so the
    // counts are cleared before they are raised.
    for (int32_t i = 0; i < 5; ++i) counts[i] = 0;
    for (; *text != '\0' && *text != 'k'; ++text) {
        switch (*text) {
            case 'n': ++counts[1]; break;
            case 'b': ++counts[2]; break;
            case 'r': ++counts[3]; break;
            case 'q': ++counts[4]; break;
            // Every letter other than n, b, r and q counts as a pawn, not just 'p'. Names must be
            // in lower case: a 'Q' would be taken for a pawn, and a 'K' would not end the side.
            default: ++counts[0]; break;
        }
    }
    return text;
}

// Fills counts[0] to counts[4] from the side named first and counts[5] to counts[9] from the
// other. The first character is skipped unread as the first king, so the name must not be empty.
// "krnkp" gives 0 1 0 1 0 for rook and knight, then 1 0 0 0 0 for the pawn.
void ParseTableMaterial(uint32_t counts[10], const char* name) {
    const char* second = ParseSideMaterial(counts, name + 1);
    // The second king is stepped over, or its 'k' would end the count at once and leave the second
    // side empty. A name without a second king stops at its end, and the other side then gets five
    // zeros.
    ParseSideMaterial(counts + 5, *second == 'k' ? second + 1 : second);
}

// Has to run before the first table is registered. A repeated call returns at once, so it neither
// allocates a second tree nor loses the numbers already entered.
void CreateSignatureTree() {
    if (tbSignatureTreeBuilt) return;
    tbSignatureTreeBuilt = 1;
    signatureRoot.maxCount = 4;
    // The root is level 1, so each child starts at level 2 with eight more levels beneath it, and
    // depth 0 falls on level 10, where FindSignatureSlot expects the record numbers. A change of
    // this 8 must go with the nine steps of that walk.
    for (int32_t c = 0; c <= 4; ++c) rootSlots[c].child = AllocateSignatureNode(4 - c, 8);
}

// Writes the number over whatever the slot holds, so a later insertion for the same material wins
// and an insertion of 0 takes an entry out. False means that nothing was written, because the tree
// is not built or the counts add up to more than 4.
bool InsertMaterialSignature(int32_t signedId, const uint32_t counts[10]) {
    SignatureSlot* slot = FindSignatureSlot(counts);
    if (slot == nullptr) return false;
    slot->id = signedId;
    return true;
}

// The size of the result is the record number and its sign tells the orientation: a negative one
// means that the side counted first in the argument is the side named second in the table. A
// result of 0 does not tell whether the material is too large, the tree not built or the table not
// registered.
int32_t LookupMaterialSignature(const uint32_t counts[10]) {
    const SignatureSlot* slot = FindSignatureSlot(counts);
    return slot == nullptr ? 0 : slot->id;
}

// Enters a table under both orders of the sides, so that one lookup finds it whichever side holds
// the stronger material. "kqkr", record 19, is stored as 19 under queen against rook and as -19
// under rook against queen. The tree must have been created first, or the result is false.
bool RegisterMaterialSignature(const TablebaseRecord* record) {
    uint32_t counts[10];
    ParseTableMaterial(counts, record->name);
    // Failing here leaves the tree unchanged. If this succeeds, the exchanged counts fit as well,
    // since the limit is on their sum and the order does not change it.
    if (!InsertMaterialSignature(record->id, counts)) return false;
    // With the same men on both sides the exchanged counts are equal to the original ones. A
    // second insertion would hit the same slot and turn the number negative: 15 for "krkr" would
    // become -15.
    if ((record->flags & flagSymmetric) != 0) return true;
    uint32_t swapped[10];
    for (int32_t i = 0; i < 5; ++i) {
        // The halves change places in a second array, because writing into counts would destroy
        // values that are still to be copied.
        swapped[i] = counts[i + 5];
        swapped[i + 5] = counts[i];
    }
    return InsertMaterialSignature(-record->id, swapped);
}
