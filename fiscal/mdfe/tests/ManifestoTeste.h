/*
 * Builds filled TMDFe objects for the tests in two layers. PreencherComum writes what the modals
 * share, then Manifesto switches on the modal, adds that modal's group and, for air and water,
 * adjusts the documents and totals the common layer has set. The values are fixed literals, so two
 * calls give equal manifests and a test can compare generated text or keys literally. DH, D and
 * Chave keep those literals short; kSchemas and Juntar serve the tests directly.
 */
#pragma once
// Manifests the MDF-e tests build: one complete manifest per modal, of layout 3.00, with
// valid keys, registrations and municipalities, signed with placeholder values (the
// schema checks the signature's form, not its value).
#include <string>
#include <vector>

#include "fiscal/base/fscUtil.h"
#include "fiscal/mdfe/MDFe.h"
#include "fiscal/mdfe/MDFeW.h"
#include "platform/testing/caminhos.h"

namespace fiscal::mdfe::teste {

// Ends with a slash, so a test appends the bare schema file name.
inline const std::string kSchemas = testing_support::CaminhoFonte("fiscal/schemas") + "/mdfe/v3.00/";

// A call with only a date carries the time 10:30:00; pure dates such as dVenc pass 0, 0, 0
// explicitly.
inline rtl::DateTime DH(int a, int m, int d, int h = 10, int mi = 30, int s = 0) {
  return rtl::DateTime{{a, m, d}, {h, mi, s, 0}};
}
// The text must be a plain decimal such as "2.5", because the parse result is dereferenced without
// a check.
inline rtl::Decimal D(const char* t) { return *rtl::Decimal::parsePlain(t); }

// A valid NF-e (55) or CT-e (57) key of the issuer of São Paulo.
inline std::string Chave(int modelo, int numero) {
  // The date is fixed, so the same model and number give the same key. Adding the number to
  // 10000000 keeps the numeric code at eight digits: Chave(55, 1) passes 10000001. The model goes
  // straight through, and the tests also use 58 for manifest keys.
  return GerarChaveAcesso(35, DH(2026, 12, 1), "11222333000181", 1, numero, 1, 10000000 + numero,
                          modelo);
}

// Expects a fresh TMDFe. Each New() adds a list item, so a second call on the same object would
// duplicate the municipalities, route states, seals and insurance, while the plain fields would
// only be overwritten.
inline void PreencherComum(TMDFe& m, TModalMDFe modal) {
  m.infMDFe.versao = 3.0;
  m.Ide.cUF = 35;
  m.Ide.tpAmb = taHomologacao;
  // Goes with the NF-e listed below; the air case lists a CT-e and changes this to
  // teTransportadora.
  m.Ide.tpEmit = teTranspCargaPropria;
  m.Ide.modelo = "58";
  m.Ide.serie = 1;
  m.Ide.nMDF = 123;
  // Series 1, number 123, this code, the month of dhEmi and the issuer's CNPJ all enter the access
  // key. The protocol in the ProcMDFe tests spells that key out, so changing one of them here
  // means changing it there.
  m.Ide.cMDF = 20481632;
  m.Ide.modal = modal;
  m.Ide.dhEmi = DH(2026, 12, 16, 9, 15, 0);
  m.Ide.tpEmis = teNormal;
  m.Ide.procEmi = peAplicativoContribuinte;
  m.Ide.verProc = "Vorlen 1.0";
  m.Ide.UFIni = "SP";
  m.Ide.UFFim = "RS";
  auto& mc = m.Ide.infMunCarrega.New();
  mc.cMunCarrega = 3550308;
  mc.xMunCarrega = "SAO PAULO";
  // Only the states crossed between UFIni and UFFim are listed: SP, then PR and SC, then RS.
  m.Ide.infPercurso.New().UFPer = "PR";
  m.Ide.infPercurso.New().UFPer = "SC";
  m.Ide.dhIniViagem = DH(2026, 12, 16, 11, 0, 0);
  // Punctuated here and digits only in other groups, so both forms pass through the writer; the
  // key needs the bare digits.
  m.emit.CNPJCPF = "11.222.333/0001-81";
  m.emit.IE = "110.042.490.114";
  m.emit.xNome = "AUTO PECAS VORLEN LTDA";
  m.emit.xFant = "VORLEN";
  auto& e = m.emit.enderEmit;
  e.xLgr = "RUA DAS OFICINAS";
  e.nro = "100";
  e.xBairro = "CENTRO";
  e.cMun = 3550308;
  e.xMun = "SAO PAULO";
  // The postal code 01001-000 held as a number: the leading zero is lost here and has to come back
  // when it is written with eight digits.
  e.CEP = 1001000;
  e.UF = "SP";
  e.fone = "(11) 3333-4444";
  e.email = "fiscal@vorlen.com.br";

  auto& desc = m.infDoc.infMunDescarga.New();
  // The first two digits of a municipality code are its state: 43 is RS, which agrees with UFFim,
  // as 35 agrees with UFIni.
  desc.cMunDescarga = 4314902;
  desc.xMunDescarga = "PORTO ALEGRE";
  auto& nfe = desc.infNFe.New();
  nfe.chNFe = Chave(55, 1);
  auto& ut = nfe.infUnidTransp.New();
  ut.tpUnidTransp = utRodoTracao;
  ut.idUnidTransp = "ABC1D23";
  ut.lacUnidTransp.New().nLacre = "L-1";
  auto& uc = ut.infUnidCarga.New();
  uc.tpUnidCarga = ucPallet;
  uc.idUnidCarga = "PAL7";
  uc.lacUnidCarga.New().nLacre = "L-2";
  uc.qtdRat = D("2.5");
  // Differs from the 2.5 of the load unit inside it, so swapped quantities would show in the
  // output.
  ut.qtdRat = D("1.5");
  auto& p = nfe.peri.New();
  p.nONU = "1203";
  p.xNomeAE = "GASOLINA";
  p.xClaRisco = "3";
  p.grEmb = "II";
  p.qTotProd = "200 L";
  p.qVolTipo = "10 GALOES";

  auto& s = m.seg.New();
  s.respSeg = rsTomadorServico;
  // Identifies the responsible party, here by an 11-digit CPF; the CNPJ two lines below is the
  // insurer's.
  s.CNPJCPF = "12345678909";
  s.xSeg = "SEGURADORA TESTE";
  s.CNPJ = "11222333000181";
  s.nApol = "AP-1";
  s.aver.New().nAver = "AV-1";
  m.prodPred.tpCarga = tcCargaGeral;
  m.prodPred.xProd = "PECAS AUTOMOTIVAS";
  m.prodPred.NCM = "87089990";
  // Loading is located by postal code and discharge by coordinates, so one manifest covers both
  // forms of the location group.
  m.prodPred.infLocalCarrega.CEP = 1001000;
  m.prodPred.infLocalDescarrega.latitude = -30.034647;
  m.prodPred.infLocalDescarrega.longitude = -51.217658;
  // Must equal the number of infNFe items added above; a case that changes the documents has to
  // change the totals too.
  m.tot.qNFe = 1;
  m.tot.vCarga = D("15300.75");
  m.tot.cUnid = uKG;
  m.tot.qCarga = D("1234.5");
  m.lacres.New().nLacre = "LACRE-9";
  m.autXML.New().CNPJCPF = "12345678909";
  // The ampersand makes the writer escape text, since a bare one would not be well-formed XML.
  m.infAdic.infCpl = "Entrega em horario comercial & com aviso";
  m.infRespTec.CNPJ = "11222333000181";
  m.infRespTec.xContato = "SUPORTE VORLEN";
  m.infRespTec.email = "suporte@vorlen.com.br";
  m.infRespTec.fone = "1133334444";
  // The same text stands as digVal in the protocol of the ProcMDFe tests.
  m.signature.DigestValue = "ZGlnZXN0";
  m.signature.SignatureValue = "YXNzaW5hdHVyYQ==";
  m.signature.X509Certificate = "Y2VydGlmaWNhZG8=";
}

inline void PreencherRodo(TMDFe& m) {
  auto& a = m.rodo.infANTT;
  a.RNTRC = "12345678";
  auto& ciot = a.infCIOT.New();
  ciot.CIOT = "123456789012";
  ciot.CNPJCPF = "11222333000181";
  auto& d = a.valePed.disp.New();
  d.CNPJForn = "11222333000181";
  d.CNPJPg = "12345678909";
  d.nCompra = "77";
  d.vValePed = D("45.9");
  d.tpValePed = tvpTAG;
  a.valePed.categCombVeic = tcVeicCom5Eixos;
  auto& c = a.infContratante.New();
  c.xNome = "CONTRATANTE SA";
  c.CNPJCPF = "11222333000181";
  c.infContrato.NroContrato = "CT-1";
  c.infContrato.vContratoGlobal = D("9000");
  auto& p = a.infPag.New();
  p.xNome = "PAGADOR SA";
  p.CNPJCPF = "11222333000181";
  auto& comp = p.Comp.New();
  comp.tpComp = tcFrete;
  comp.vComp = D("1000");
  auto& outro = p.Comp.New();
  outro.tpComp = tcOutros;
  outro.vComp = D("50");
  outro.xComp = "ESTADIA";
  // The sum of the components above: 1000 freight plus 50 other.
  p.vContrato = D("1050");
  p.indPag = ipPrazo;
  p.vAdiant = D("100");
  p.indAntecipaAdiant = tiSim;
  auto& q = p.infPrazo.New();
  q.nParcela = 1;
  q.dVenc = DH(2027, 1, 15, 0, 0, 0);
  // What is left to pay after the advance: 1050 - 100 = 950, in a single instalment because
  // payment is ipPrazo.
  q.vParcela = D("950");
  p.tpAntecip = taPermiteAntecipar;
  // Only the PIX key is filled, as the layout takes one means of payment in this group.
  p.infBanc.PIX = "fiscal@vorlen.com.br";

  auto& v = m.rodo.veicTracao;
  v.cInt = "T1";
  // The same plate identifies the transport unit in PreencherComum.
  v.placa = "ABC1D23";
  v.RENAVAM = "123456789";
  v.tara = 8000;
  v.capKG = 20000;
  v.capM3 = 90;
  v.prop.CNPJCPF = "12345678909";
  v.prop.RNTRC = "87654321";
  v.prop.xNome = "JOSE DA SILVA";
  v.prop.IE = "ISENTO";
  v.prop.UF = "PR";
  v.prop.tpProp = tpTACIndependente;
  auto& cond = v.condutor.New();
  cond.xNome = "JOSE DA SILVA";
  cond.CPF = "12345678909";
  v.tpRod = trCavaloMecanico;
  v.tpCar = tcFechada;
  v.UF = "SP";
  auto& r = m.rodo.veicReboque.New();
  r.placa = "XYZ9K87";
  r.tara = 5000;
  r.capKG = 25000;
  r.tpCar = tcGraneleira;
  r.UF = "SC";
  m.rodo.codAgPorto = "AG-1";
  m.rodo.lacRodo.New().nLacre = "LR-1";
}

// The common part must come first: the air and water cases index infMunDescarga[0], which
// PreencherComum creates.
inline TMDFe Manifesto(TModalMDFe modal) {
  TMDFe m;
  PreencherComum(m, modal);
  switch (modal) {
    case moRodoviario: PreencherRodo(m); break;
    case moAereo: {
      m.aereo.nac = "PP";
      m.aereo.matr = "XYZW";
      m.aereo.nVoo = "AB1234";
      m.aereo.cAerEmb = "GRU";
      m.aereo.cAerDes = "POA";
      m.aereo.dVoo = DH(2026, 12, 17, 0, 0, 0);
      m.Ide.tpEmit = teTransportadora;
      // The air manifest carries a CT-e instead of the NF-e, so the list is emptied and the totals
      // move from one NF-e to one CT-e.
      m.infDoc.infMunDescarga[0].infNFe.Clear();
      auto& cte = m.infDoc.infMunDescarga[0].infCTe.New();
      cte.chCTe = Chave(57, 9);
      cte.indReentrega = "1";
      cte.infEntregaParcial.qtdTotal = D("10");
      m.tot.qCTe = 1;
      m.tot.qNFe = 0;
      break;
    }
    case moAquaviario: {
      auto& a = m.aquav;
      a.irin = "IRIN1";
      a.tpEmb = "01";
      a.cEmbar = "EMB1";
      a.xEmbar = "NAVIO VORLEN";
      a.nViagem = "12";
      a.cPrtEmb = "BRSSZ";
      a.cPrtDest = "BRRIG";
      a.prtTrans = "PARANAGUA";
      a.tpNav = tnCabotagem;
      auto& t = a.infTermCarreg.New();
      t.cTermCarreg = "12345678";
      t.xTermCarreg = "TERMINAL SANTOS";
      auto& td = a.infTermDescarreg.New();
      td.cTermDescarreg = "87654321";
      td.xTermDescarreg = "TERMINAL RIO GRANDE";
      auto& e = a.infEmbComb.New();
      e.cEmbComb = "B1";
      e.xBalsa = "BALSA 1";
      auto& uc = a.infUnidCargaVazia.New();
      uc.idUnidCargaVazia = "CONT1";
      uc.tpUnidCargaVazia = ucContainer;
      auto& ut = a.infUnidTranspVazia.New();
      ut.idUnidTranspVazia = "REB1";
      ut.tpUnidTranspVazia = utRodoReboque;
      // Added beside the common NF-e, which stays, so qNFe and qMDFe are both 1.
      auto& t2 = m.infDoc.infMunDescarga[0].infMDFeTransp.New();
      t2.chMDFe = Chave(58, 5);
      m.tot.qMDFe = 1;
      break;
    }
    case moFerroviario: {
      auto& f = m.ferrov;
      f.xPref = "PX01";
      f.dhTrem = DH(2026, 12, 16, 20, 0, 0);
      f.xOri = "SPO";
      f.xDest = "POA";
      // Must match the number of wagons added below.
      f.qVag = 1;
      auto& v = f.vag.New();
      v.pesoBC = D("50.5");
      v.pesoR = D("51.25");
      v.tpVag = "HFE";
      v.serie = "ABC";
      v.nVag = 1234567;
      v.nSeq = 1;
      v.TU = D("60");
      break;
    }
  }
  return m;
}

// The last line also gets its line break: "a" and "b" give "a\nb\n", and an empty list gives an
// empty string.
inline std::string Juntar(const std::vector<std::string>& linhas) {
  std::string r;
  for (const auto& l : linhas) r += l + "\n";
  return r;
}

}  // namespace fiscal::mdfe::teste
