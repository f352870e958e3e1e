/*
 * Two X-macro lists that hold the providers and the natures of operation once, so that an enum, a
 * name table or a switch can be expanded from the same entries and stay in step. The code that
 * uses a list passes a macro as X: it receives an identifier and a text for a provider, and a bare
 * number for a nature. A text can't be worked out from its identifier: proInfiscv11 goes with
 * "Infisc-v11", proWebFisco with "WEBFISCO", and ProTecnos even starts with a capital. Counting
 * from zero, proNenhum is 0, proTiplan 1 and proISSNet 2, so an entry put in between would move
 * those after it.
 */
#pragma once
// The providers and the natures of operation of the older service-invoice generation, in
// their fixed order: operations, INI files and stored data rely on each ordinal, so the
// order never changes. A provider is listed with the text the municipality INI files
// name it by.
#define NFSE_LEGADO_PROVEDORES(X)                                                             \
  X(proNenhum, "Nenhum") X(proTiplan, "Tiplan") X(proISSNet, "ISSNet") X(proWebISS, "WebISS")   \
  X(proWebISSv2, "WebISSv2") X(proGINFES, "Ginfes") X(proIssDSF, "IssDSF")                    \
  X(proProdemge, "Prodemge") X(proAbaco, "Abaco") X(proBetha, "Betha")                        \
  X(proEquiplano, "Equiplano") X(proISSIntel, "ISSIntel") X(proProdam, "Prodam")              \
  X(proGovBR, "GovBR") X(proRecife, "Recife") X(proSimplISS, "SimplISS") X(proThema, "Thema") \
  X(proRJ, "RJ") X(proPublica, "Publica") X(profintelISS, "fintelISS")                        \
  X(proDigifred, "Digifred") X(proBetim, "Betim") X(proSaatri, "Saatri")                      \
  X(proFISSLex, "FISSLex") X(proGoiania, "Goiania") X(proIssCuritiba, "ISSCuritiba")          \
  X(proBHISS, "BHISS") X(proNatal, "Natal") X(proISSDigital, "ISSDigital") X(proISSe, "ISSe") \
  X(pro4R, "4R") X(proGovDigital, "GovDigital") X(proFiorilli, "Fiorilli")                    \
  X(proCoplan, "Coplan") X(proProdata, "Prodata") X(proAgili, "Agili")                        \
  X(proVirtual, "Virtual") X(proPVH, "PVH") X(proFreire, "Freire") X(proLink3, "Link3")       \
  X(proSpeedGov, "SpeedGov") X(proVitoria, "Vitoria") X(proMitra, "Mitra")                    \
  X(ProTecnos, "Tecnos") X(proPronim, "Pronim") X(proActcon, "Actcon") X(proEL, "EL")         \
  X(proEgoverneISS, "EgoverneISS") X(proSisPMJP, "SisPMJP") X(proSystemPro, "SystemPro")     \
  X(proInfisc, "Infisc") X(proSalvador, "Salvador") X(proDBSeller, "DBSeller")                \
  X(proLexsom, "Lexsom") X(proABRASFv1, "ABRASFv1") X(proABRASFv2, "ABRASFv2")                \
  X(proNFSeBrasil, "NFSeBrasil") X(proTinus, "Tinus") X(proSJP, "SJP") X(proCONAM, "CONAM")   \
  X(proEReceita, "EReceita") X(proGoverna, "Governa") X(proNEAInformatica, "NEAInformatica")  \
  X(proNotaInteligente, "NotaInteligente") X(proSP, "SP") X(proPronimv2, "Pronimv2")          \
  X(proABase, "ABase") X(proVersaTecnologia, "VersaTecnologia") X(proCIGA, "CIGA")            \
  X(proSiam, "Siam") X(proAgiliv2, "Agiliv2") X(proBethav2, "Bethav2")                        \
  X(proActconv2, "Actconv2") X(proInfiscv11, "Infisc-v11") X(proFriburgo, "Friburgo")         \
  X(proCTA, "CTA") X(proNotaBlu, "NotaBlu") X(proSMARAPD, "Smarapd")                          \
  X(proSmarAPDABRASF, "SmarAPDABRASF") X(proActconv201, "Actconv201")                         \
  X(proActconv202, "Actconv202") X(proActconv204, "Actconv204") X(proSigep, "Sigep")          \
  X(proSafeWeb, "SafeWeb") X(proSH3, "SH3") X(proSIAPNet, "SIAPNet") X(proIPM, "IPM")         \
  X(proBelford, "Belford") X(proISSJoinville, "ISSJoinville") X(proAsten, "Asten")            \
  X(proELv2, "ELv2") X(proTiplanv2, "Tiplanv2") X(proGiss, "Giss") X(proDeISS, "DeISS")       \
  X(proTcheInfov2, "TcheInfov2") X(proDataSmart, "DataSmart")                                 \
  X(proMetropolisWeb, "MetropolisWeb") X(proDesenvolve, "Desenvolve") X(proCenti, "Centi")    \
  X(proRLZ, "RLZ") X(proSigCorp, "SigCorp") X(proGiap, "Giap")                                \
  X(proAssessorPublico, "AssessorPublico") X(proSigIss, "SigIss") X(proElotech, "Elotech")    \
  X(proSilTecnologia, "SilTecnologia") X(proiiBrasilv2, "iiBrasilv2")                         \
  X(proWebFisco, "WEBFISCO") X(proDSFSJC, "DSFSJC") X(proSimplISSv2, "SimplISSv2")            \
  X(proLencois, "Lencois") X(progeNFe, "geNFe") X(proMegaSoft, "MegaSoft")                    \
  X(proModernizacaoPublica, "ModernizacaoPublica") X(proSiat, "Siat")                         \
  X(proSmarAPDv1, "SmarAPDv1") X(proFuturize, "Futurize") X(proGeisWeb, "GeisWeb")            \
  X(proAEG, "AEG") X(proSiapSistemas, "SiapSistemas") X(proDSFv2, "DSFv2") X(proAdm, "Adm")   \
  X(proSmarAPDv23, "SmarAPDv23") X(proAbacov2, "Abacov2")

// The numbers have gaps, so a nature's place in the list is not its number: 0 to 15 stand at
// places 0 to 15, but 17 is at 16, 18 at 17, 50 at 18 and 101 at 43. Code that holds a place must
// go through a table built from this list to reach the number. A further number belongs at the end
// even when it is smaller than 991. The entries are bare digits so that X can both paste them into
// an identifier, as in no101, and use them as an int. Every line but the last needs its backslash,
// and a // comment inside the list would swallow the entries after it.
#define NFSE_LEGADO_NATUREZAS(X)                                                              \
  X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15)       \
  X(17) X(18) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(62)   \
  X(63) X(64) X(65) X(66) X(67) X(68) X(69) X(70) X(71) X(72) X(78) X(79) X(101) X(102)       \
  X(103) X(104) X(105) X(106) X(107) X(108) X(109) X(110) X(111) X(112) X(113) X(114) X(115)  \
  X(116) X(117) X(118) X(121) X(201) X(301) X(501) X(511) X(512) X(515) X(521) X(522) X(539)  \
  X(541) X(549) X(551) X(601) X(611) X(612) X(613) X(615) X(621) X(622) X(701) X(711) X(712)  \
  X(901) X(902) X(911) X(912) X(921) X(931) X(951) X(952) X(971) X(981) X(991)
