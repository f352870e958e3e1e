/*
 * Holds two X-macro lists: the user passes a one-argument macro, and the list expands it once per
 * entry, in order and with no separator between entries. An enumeration and a name table built
 * from the same list therefore stay in step. A new entry belongs at the end, since one put in the
 * middle would shift the ordinal of those after it.
 */
#pragma once
// The provider names and the natures of operation, in their fixed order: the ordinal of
// each is stored data, so the order never changes.
#define NFSE_PROVEDORES(X) \
  X(Nenhum) X(PadraoNacional) X(Abaco) X(ABase) X(Actcon) X(Adm) X(ADPM) X(AEG) \
  X(Agili) X(AssessorPublico) X(Asten) X(Bauhaus) X(Betha) X(BHISS) X(Centi) X(CIGA) \
  X(Citta) X(Conam) X(Contass) X(Coplan) X(CTA) X(CTAConsult) X(DataSmart) X(DBSeller) \
  X(DeISS) X(Desenvolve) X(Digifred) X(DSF) X(eGoverneISS) X(eISS) X(EL) X(EloTech) \
  X(Equiplano) X(eReceita) X(Etherium) X(Facundo) X(FGMaiss) X(fintelISS) X(Fiorilli) X(Fisco) \
  X(FISSLex) X(Futurize) X(GeisWeb) X(geNFe) X(GestaoISS) X(Giap) X(Ginfes) X(Giss) \
  X(GovBR) X(GovDigital) X(Governa) X(Horus) X(iiBrasil) X(Infisc) X(Intertec) X(IPM) \
  X(ISSBarueri) X(ISSCamacari) X(ISSCambe) X(ISSCuritiba) X(ISSDigital) X(ISSDSF) X(ISSe) X(ISSFortaleza) \
  X(ISSGoiania) X(ISSIntel) X(ISSJoinville) X(ISSLegal) X(ISSLencois) X(ISSNatal) X(ISSNet) X(ISSPortoVelho) \
  X(ISSRecife) X(ISSRio) X(ISSSalvador) X(ISSSaoPaulo) X(ISSSJP) X(ISSVitoria) X(Lexsom) X(Libre) \
  X(Link3) X(MegaSoft) X(MetropolisWeb) X(Mitra) X(ModernizacaoPublica) X(NEAInformatica) X(NFSeBrasil) X(NotaInteligente) \
  X(Prescon) X(PriMax) X(Prodata) X(Pronim) X(Publica) X(PublicSoft) X(RLZ) X(Saatri) \
  X(SafeWeb) X(SH3) X(Siam) X(SiapNet) X(Siappa) X(SiapSistemas) X(Siat) X(SigCorp) \
  X(Sigep) X(SigISS) X(SigISSWeb) X(SilTecnologia) X(Simple) X(SimplISS) X(Sintese) X(SisPMJP) \
  X(Sistemas4R) X(SmarAPD) X(SoftPlan) X(SpeedGov) X(SSInformatica) X(Sudoeste) X(SysISS) X(SystemPro) \
  X(TcheInfo) X(Tecnos) X(Thema) X(Tinus) X(Tiplan) X(Tributus) X(VersaTecnologia) X(Virtual) \
  X(WebFisco) X(WebISS)

// The entries are bare numbers, so X has to paste a prefix onto them to form an identifier, or
// turn them into text. The number is not the ordinal: 16 is absent, so counting from zero 17
// stands at ordinal 16 and 50 at 18. Converting between the two has to go through this list, not a
// cast.
#define NFSE_NATUREZAS(X) \
  X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) \
  X(12) X(13) X(14) X(15) X(17) X(18) X(50) X(51) X(52) X(53) X(54) X(55) \
  X(56) X(57) X(58) X(59) X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(67) \
  X(68) X(69) X(70) X(71) X(72) X(78) X(79) X(81) X(91) X(101) X(102) X(103) \
  X(104) X(105) X(106) X(107) X(108) X(109) X(110) X(111) X(112) X(113) X(114) X(115) \
  X(116) X(117) X(118) X(121) X(200) X(201) X(300) X(301) X(400) X(501) X(511) X(512) \
  X(515) X(521) X(522) X(539) X(541) X(549) X(551) X(601) X(611) X(612) X(613) X(615) \
  X(616) X(621) X(622) X(701) X(711) X(712) X(901) X(902) X(911) X(912) X(921) X(931) \
  X(951) X(952) X(971) X(981) X(991)
