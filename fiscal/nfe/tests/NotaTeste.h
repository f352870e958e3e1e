#pragma once
// Notes for the writer and reader tests: a small, schema-valid NF-e 4.00 that each test
// changes where it needs to, and the helpers that write, validate and read it back.
#include <string>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/fscNFe.h"
#include "fiscal/nfe/fscNFeR.h"
#include "fiscal/nfe/fscNFeW.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal::teste {

inline const std::string kSchemaNFe = std::string(FISCAL_SCHEMAS_DIR) + "/nfe/PL_009_V4/nfe_v4.00.xsd";
inline const std::string kSchemaProc =
    std::string(FISCAL_SCHEMAS_DIR) + "/nfe/PL_009_V4/procNFe_v4.00.xsd";

// Fiscal date-times of the tests carry a fixed offset, whatever the machine's zone.
inline void FusoFixo() {
  TimeZoneConfGlobal().setModoDeteccao(tzManual);
  TimeZoneConfGlobal().setTimeZoneStr("-03:00");
}

inline rtl::DateTime Momento(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return rtl::DateTime{rtl::Date{a, m, d}, rtl::Time{h, mi, s, 0}};
}

// A signature block of the form the schema asks for. The values are not a signature of
// the note: signing belongs to the transport layer, and the schema checks only the form.
inline void AssinaturaDeForma(TNFe& n) {
  n.signature.DigestValue = "oAXHsyAWA4fmg2eGq8wBq7SPAgA=";
  n.signature.SignatureValue = "c2lnbmF0dXJlLXZhbHVlLW9mLXRoZS1mb3Jt";
  n.signature.X509Certificate = "Y2VydGlmaWNhdGUtb2YtdGhlLWZvcm0=";
}

inline void EnderecoSP(TEndereco& e) {
  e.xLgr = "RUA DAS FLORES";
  e.nro = "100";
  e.xBairro = "CENTRO";
  e.cMun = 3550308;
  e.xMun = "SAO PAULO";
  e.UF = "SP";
  e.CEP = 1001000;
  e.fone = "1133334444";
}

// One goods item, ICMS 00, PIS and COFINS by rate.
inline TDetCollectionItem& ItemSimples(TNFe& n, int nItem) {
  TDetCollectionItem& d = n.Det.New();
  TProd& p = d.Prod;
  p.nItem = nItem;
  p.cProd = "P" + std::to_string(nItem);
  p.cEAN = "SEM GTIN";
  p.cEANTrib = "SEM GTIN";
  p.xProd = "PARAFUSO SEXTAVADO " + std::to_string(nItem);
  p.NCM = "73181500";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = 2;
  p.vUnCom = 10.5;
  p.vProd = 21;
  p.uTrib = "UN";
  p.qTrib = 2;
  p.vUnTrib = 10.5;
  TICMS& icms = d.Imposto.ICMS;
  icms.CST = cst00;
  icms.modBC = dbiValorOperacao;
  icms.vBC = 21;
  icms.pICMS = 18;
  icms.vICMS = *Currency::Parse("3.78");
  d.Imposto.PIS.CST = pis01;
  d.Imposto.PIS.vBC = 21;
  d.Imposto.PIS.pPIS = *Currency::Parse("1.65");
  d.Imposto.PIS.vPIS = *Currency::Parse("0.35");
  d.Imposto.COFINS.CST = cof01;
  d.Imposto.COFINS.vBC = 21;
  d.Imposto.COFINS.pCOFINS = *Currency::Parse("7.6");
  d.Imposto.COFINS.vCOFINS = *Currency::Parse("1.6");
  return d;
}

inline TNFe NotaBase(int modelo = 55) {
  FusoFixo();
  TNFe n;
  n.infNFe.setVersao(4.00);
  TIde& i = n.Ide;
  i.cUF = 35;
  i.cNF = 12345678;
  i.natOp = "VENDA DE MERCADORIA";
  i.modelo = modelo;
  i.serie = 1;
  i.nNF = 1001;
  i.dEmi = Momento(2025, 3, 10, 10, 20, 30);
  i.tpNF = tnSaida;
  i.idDest = doInterna;
  i.cMunFG = 3550308;
  i.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
  i.tpEmis = teNormal;
  i.tpAmb = taProducao;
  i.finNFe = fnNormal;
  i.indFinal = cfConsumidorFinal;
  i.indPres = pcPresencial;
  i.procEmi = peAplicativoContribuinte;
  i.verProc = "Vorlen 1.0";
  n.Emit.CNPJCPF = "11222333000181";
  n.Emit.xNome = "AUTO PECAS TESTE LTDA";
  n.Emit.xFant = "AUTO PECAS";
  EnderecoSP(n.Emit.EnderEmit);
  n.Emit.IE = "110042490114";
  n.Emit.CRT = crtRegimeNormal;
  if (modelo == 55) {
    n.Dest.CNPJCPF = "11144477735";
    n.Dest.xNome = "CLIENTE DE TESTE";
    EnderecoSP(n.Dest.EnderDest);
    n.Dest.indIEDest = inNaoContribuinte;
    n.Dest.Email = "cliente@exemplo.com.br";
  }
  ItemSimples(n, 1);
  TICMSTot& t = n.Total.ICMSTot;
  t.vBC = 21;
  t.vICMS = *Currency::Parse("3.78");
  t.vProd = 21;
  t.vPIS = *Currency::Parse("0.35");
  t.vCOFINS = *Currency::Parse("1.6");
  t.vNF = 21;
  n.Transp.modFrete = mfSemFrete;
  TpagCollectionItem& p = n.pag.New();
  p.tPag = fpDinheiro;
  p.vPag = 21;
  AssinaturaDeForma(n);
  return n;
}

// The NFC-e QR code of layout 2 for the note's key (call after a first GerarXml).
inline void QrCodeNFCe(TNFe& n) {
  n.infNFeSupl.qrCode =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
      "ConsultaQRCode.aspx?p=" +
      n.infNFe.ID.substr(3) + "|2|1|1|0123456789abcdef0123456789abcdef01234567";
  n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
}

inline std::string Escrever(TNFe& n, std::vector<std::string>* alertas = nullptr) {
  TNFeW w(n);
  w.GerarXml();
  if (alertas) *alertas = w.Gerador.ListaDeAlertas;
  return w.Gerador.ArquivoFormatoXML;
}

inline std::string Juntar(const std::vector<std::string>& linhas) {
  std::string r;
  for (const auto& l : linhas) r += l + "\n";
  return r;
}

inline TNFe Ler(const std::string& xml) {
  TNFe n;
  n.SetXMLString(xml);
  return n;
}

}  // namespace fiscal::teste
