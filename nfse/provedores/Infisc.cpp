// Infisc: its own note layout ("NFS-e"/"infNFSe", 1.00 and 1.01), sent in lots of notes
// and queried by range, period or access key on plain SOAP 1.1 operations in the service's
// namespace (the municipality's NameSpace); and the ABRASF second layout (2.01 and 2.03):
// each operation an element of its own holding the header and the message as markup,
// without an action; 2.01's messages in no namespace, 2.03's in the ABRASF service's; the
// answer repaired before it is read.
#include <libxml/tree.h>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcDe3;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

// `t` left-padded with "0" to `n` characters, or its first `n`.
std::string Ajustar(const std::string& t, std::size_t n) {
  // Long values keep their left part: "123" to 9 gives "000000123", while "1234567890" to 9 gives
  // "123456789".
  return t.size() >= n ? t.substr(0, n) : std::string(n - t.size(), '0') + t;
}

// The note's reference key: state code, issuer's document, model, series, number and code.
std::string ReferenciaNF(const TNFSe& n) {
  // With a two-digit state code and a two-character model the key has 2 + 14 + 2 + 3 + 9 + 9 = 39
  // characters, the maximum GerarId gives to refNF. The model is not padded here, so a shorter one
  // shortens the key.
  return std::to_string(fiscal::StrToCodigoUF(n.Prestador.Endereco.UF)) +
         Ajustar(Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj), 14) + n.ModeloNFSe +
         Ajustar(rtl::Trim(rtl::UpperCase(n.SeriePrestacao)), 3) + Ajustar(rtl::Trim(n.Numero), 9) +
         Ajustar(std::to_string(n.cNFSe), 9);
}

// Writes both versions of the note, with v101_ choosing group names, fields and decimals at each
// point of difference. GerarXml emits the groups in a fixed order into Gerador, and GerarItens
// leaves the sums that GerarTotal writes afterwards. Element names here are matched by literal
// strings in TNFSeR_Infisc, so a renamed tag has to change in both classes.
class TNFSeW_Infisc : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  void Configuracao() override {
    TNFSeWClass::Configuracao();
    // The 1.00 default. TNFSeW_Infisc101 calls this method first and then turns the flag on.
    v101_ = false;
  }

  bool GerarXml() override {
    // A virtual call: it settles v101_ for the actual writer class, so it has to run before any
    // group is written.
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text of an earlier run are dropped, so calling GerarXml again starts from an
    // empty result.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    n.InfID.ID = n.Numero;
    // Stored in the note itself, not just in the output: GerarId reads n.refNF, so this must come
    // before it. Any reference the note already held is replaced.
    n.refNF = ReferenciaNF(n);
    Gerador.wGrupo("NFS-e");
    // The version attribute is passed as part of the group name, while the closing call gives the
    // bare name.
    Gerador.wGrupo("infNFSe versao=\"" + provider_.ConfigWebServices().VersaoDados + "\"");
    GerarId();
    GerarPrestador();
    GerarTomador();
    if (n.EmpreitadaGlobal == EgConstrucaoCivil) GerarObra();
    if (!n.Transportadora.xCpfCnpjTrans.empty()) GerarTransportadora();
    // Must run before GerarTotal, which writes the ISS base and amount summed here.
    GerarItens();
    if (v101_ && n.Despesa.Count() > 0) GerarDespesas();
    GerarTotal();
    if (n.CondicaoPagamento.Parcelas.Count() > 0) GerarParcelas();
    GerarTextoLivre();
    Gerador.wGrupo("/infNFSe");
    Gerador.wGrupo("/NFS-e");
    // The result is true even when alerts were raised; a caller that cares about them has to look
    // at Gerador.ListaDeAlertas.
    return true;
  }

 protected:
  bool v101_ = false;

 private:
  // Shared shortcut for text, date and integer fields. The number before the value is the
  // occurrence count: 1 marks a field the layout requires, 0 an optional one.
  void Campo(fiscal::TfscTipoCampo tipo, std::string_view tag, int min, int max, int ocorrencias, const fiscal::Variant& v) {
    Gerador.wCampo(tipo, "#1", tag, min, max, ocorrencias, v);
  }
  // Same as Campo for decimal amounts, with the size fixed at 1 to 15; pISSST, limited to 5, calls
  // wValor directly for that reason.
  void Valor(fiscal::TfscTipoCampo tipo, std::string_view tag, int ocorrencias, Decimal v) {
    wValor(tipo, "#1", tag, 1, 15, ocorrencias, v);
  }

  // The two versions share most of this group. 1.00 adds the nature of the operation, the
  // municipality and a fixed "N" in anulada; 1.01 replaces them with the cancelled, stub,
  // environment and construction flags.
  void GerarId() {
    const auto& n = *NFSe;
    Gerador.wGrupo("Id");
    Campo(tcInt, "cNFS-e", 1, 9, 1, n.cNFSe);
    if (!v101_) Campo(tcStr, "natOp", 1, 50, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
    Campo(tcStr, "mod", 1, 2, 1, n.ModeloNFSe);
    Campo(tcStr, "serie", 1, 2, 1, n.SeriePrestacao);
    Campo(tcStr, "nNFS-e", 1, 9, 1, n.Numero);
    Campo(tcStr, "dEmi", 1, 10, 1, rtl::FormatDateTime("yyyy-mm-dd", n.DataEmissao));
    Campo(tcStr, "hEmi", 1, 10, 1, rtl::FormatDateTime("hh:nn", n.DataEmissao));
    Campo(tcStr, "tpNF", 1, 1, 1, std::string("1"));
    if (!v101_) Campo(tcStr, "cMunFG", 1, 7, 1, n.Servico.CodigoMunicipio);
    Campo(tcStr, "refNF", 1, 39, 1, n.refNF);
    // Contingency gives "C"; each other emission type gives "N".
    Campo(tcStr, "tpEmis", 1, 1, 1, std::string(n.TipoEmissao == teContigenciaNFSe ? "C" : "N"));
    if (!v101_) {
      Campo(tcStr, "anulada", 1, 1, 1, std::string("N"));
    } else {
      Campo(tcStr, "cancelada", 1, 1, 1, std::string(n.StatusRps == srCancelado ? "S" : "N"));
      // Header stub "1", footer stub "2", any other setting "0".
      Campo(tcStr, "canhoto", 1, 1, 1, std::string(n.Canhoto == tcCabecalho ? "1" : n.Canhoto == tcRodape ? "2" : "0"));
      Campo(tcStr, "ambienteEmi", 1, 1, 1, std::string(n.Producao == snSim ? "1" : "2"));
      Campo(tcStr, "formaEmi", 1, 1, 1, std::string("2"));
      // The same test that makes GerarXml write dadosDaObra, so a "1" here goes with that group
      // being present.
      Campo(tcStr, "empreitadaGlobal", 1, 1, 1, std::string(n.EmpreitadaGlobal == EgConstrucaoCivil ? "1" : "2"));
    }
    Gerador.wGrupo("/Id");
  }

  void GerarPrestador() {
    const auto& n = *NFSe;
    const auto& p = n.Prestador;
    // The issuer's group is "emit" in 1.00 and "prest" in 1.01. The name is kept in a variable so
    // the opening and closing tags cannot differ; LerNota tries both.
    const char* grupo = v101_ ? "prest" : "emit";
    Gerador.wGrupo(grupo);
    Campo(tcStr, "CNPJ", 1, 14, 1, p.IdentificacaoPrestador.CpfCnpj);
    Campo(tcStr, "xNome", 1, 100, 1, p.RazaoSocial);
    Campo(tcStr, "xFant", 1, 60, 0, p.NomeFantasia);
    Campo(tcStr, "IM", 1, 15, 1, p.IdentificacaoPrestador.InscricaoMunicipal);
    if (v101_) {
      Campo(tcStr, "xEmail", 1, 50, 0, p.Contato.Email);
      Campo(tcStr, "xSite", 1, 50, 0, p.Contato.xSite);
    }
    const auto& e = p.Endereco;
    Gerador.wGrupo("end");
    Campo(tcStr, "xLgr", 1, 100, 1, e.Endereco);
    Campo(tcStr, "nro", 1, 15, 1, e.Numero);
    Campo(tcStr, "xCpl", 1, 100, 0, e.Complemento);
    Campo(tcStr, "xBairro", 1, 100, 1, e.Bairro);
    Campo(tcStr, "cMun", 1, 7, 1, e.CodigoMunicipio);
    Campo(tcStr, "xMun", 1, 60, 1, e.xMunicipio);
    Campo(tcStr, "UF", 1, 2, 1, e.UF);
    Campo(tcStr, "CEP", 1, 8, 1, e.CEP);
    Campo(tcInt, "cPais", 1, 10, 1, e.CodigoPais);
    Campo(tcStr, "xPais", 1, 100, 1, e.xPais);
    Gerador.wGrupo("/end");
    Campo(tcStr, "fone", 1, 100, 1, p.Contato.Telefone);
    Campo(tcStr, "IE", 1, 15, 0, p.IdentificacaoPrestador.InscricaoEstadual);
    // Several regimes share a code: none, actual profit and presumed profit all give "3", and
    // those not named here give "1". Reading is therefore not an exact inverse: LerPrestador turns
    // "3" into retLucroReal.
    const auto r = n.RegimeEspecialTributacao;
    Campo(tcStr, "regimeTrib", 1, 1, 1,
          std::string(r == retMicroempresarioEmpresaPP                                      ? "2"
                      : r == retNenhum || r == retLucroReal || r == retLucroPresumido ? "3"
                                                                                      : "1"));
    Gerador.wGrupo(std::string("/") + grupo);
  }

  void GerarTomador() {
    const auto& n = *NFSe;
    const auto& t = n.Tomador;
    // Used as stored, without stripping punctuation, so the length test below relies on the number
    // holding digits alone.
    const std::string& doc = t.IdentificacaoTomador.CpfCnpj;
    Gerador.wGrupo("TomS");
    // Eleven characters mean a CPF. Any other length, an empty document included, goes out in the
    // CNPJ element.
    if (doc.size() == 11)
      Campo(tcStr, "CPF", 1, 11, 1, doc);
    else
      Campo(tcStr, "CNPJ", 1, 14, 1, doc);
    Campo(tcStr, "xNome", 1, 100, 0, t.RazaoSocial);
    // The street decides for the whole address: without it the group is left out, even if the city
    // or postcode is filled.
    if (!t.Endereco.Endereco.empty()) {
      const auto& e = t.Endereco;
      Gerador.wGrupo("ender");
      Campo(tcStr, "xLgr", 1, 100, 0, e.Endereco);
      Campo(tcStr, "nro", 1, 15, 0, e.Numero);
      Campo(tcStr, "xCpl", 1, 100, 0, e.Complemento);
      Campo(tcStr, "xBairro", 1, 100, 0, e.Bairro);
      Campo(tcStr, "cMun", 1, 7, 0, e.CodigoMunicipio);
      Campo(tcStr, "xMun", 1, 60, 0, e.xMunicipio);
      Campo(tcStr, "UF", 1, 2, 0, e.UF);
      Campo(tcStr, "CEP", 1, 8, 0, e.CEP);
      Campo(tcInt, "cPais", 1, 10, 0, 1058);
      Campo(tcStr, "xPais", 1, 100, 0, std::string("Brasil"));
      Gerador.wGrupo("/ender");
    }
    Campo(tcStr, "xEmail", 1, 100, 0, t.Contato.Email);
    Campo(tcStr, "IE", 1, 15, 0, t.IdentificacaoTomador.InscricaoEstadual);
    Campo(tcStr, "IM", 1, 15, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Campo(tcStr, "fone", 1, 100, 0, t.Contato.Telefone);
    if (!v101_ && n.Servico.MunicipioIncidencia != 0) {
      std::string uf;
      // Fills uf through its reference parameter, so it must run before the text is joined. The
      // result is the municipality's name, a hyphen and the state.
      const std::string nome = ObterNomeMunicipio(n.Servico.MunicipioIncidencia, uf);
      Campo(tcStr, "Praca", 1, 60, 1, nome + "-" + uf);
    }
    Gerador.wGrupo("/TomS");
  }

  // Called just for construction work. The address fields, complement included, are marked as
  // required; the four registration numbers at the end are optional.
  void GerarObra() {
    const auto& o = NFSe->ConstrucaoCivil;
    const auto& e = o.Endereco;
    Gerador.wGrupo("dadosDaObra");
    Campo(tcStr, "xLogObra", 1, 100, 1, e.Endereco);
    Campo(tcStr, "xComplObra", 1, 100, 1, e.Complemento);
    Campo(tcStr, "vNumeroObra", 1, 6, 1, e.Numero);
    Campo(tcStr, "xBairroObra", 1, 100, 1, e.Bairro);
    Campo(tcStr, "xCepObra", 1, 8, 1, e.CEP);
    Campo(tcStr, "cCidadeObra", 1, 7, 1, e.CodigoMunicipio);
    Campo(tcStr, "xCidadeObra", 1, 60, 1, e.xMunicipio);
    Campo(tcStr, "xUfObra", 1, 2, 1, e.UF);
    Campo(tcInt, "cPaisObra", 1, 10, 1, e.CodigoPais);
    Campo(tcStr, "xPaisObra", 1, 100, 1, e.xPais);
    Campo(tcStr, "numeroArt", 1, 12, 0, o.Art);
    Campo(tcStr, "numeroCei", 1, 12, 0, o.nCei);
    Campo(tcStr, "numeroProj", 1, 15, 0, o.nProj);
    Campo(tcStr, "numeroMatri", 1, 15, 0, o.nMatri);
    Gerador.wGrupo("/dadosDaObra");
  }

  // The caller has already checked that the carrier's document is filled; that one field decides
  // whether the group exists at all.
  void GerarTransportadora() {
    const auto& t = NFSe->Transportadora;
    Gerador.wGrupo("transportadora");
    Campo(tcStr, "xNomeTrans", 1, 100, 1, t.xNomeTrans);
    Campo(tcStr, "xCpfCnpjTrans", 1, 14, 1, t.xCpfCnpjTrans);
    Campo(tcStr, "xInscEstTrans", 1, 15, 1, t.xInscEstTrans);
    Campo(tcStr, "xPlacaTrans", 1, 7, 1, t.xPlacaTrans);
    Campo(tcStr, "xEndTrans", 1, 100, 1, t.xEndTrans);
    Campo(tcInt, "cMunTrans", 1, 7, 1, t.cMunTrans);
    Campo(tcStr, "xMunTrans", 1, 60, 1, t.xMunTrans);
    Campo(tcStr, "xUfTrans", 1, 2, 1, t.xUFTrans);
    Campo(tcInt, "cPaisTrans", 1, 4, 1, t.cPaisTrans);
    Campo(tcStr, "xPaisTrans", 1, 100, 1, t.xPaisTrans);
    // Freight on the customer's account is 1 and anything else 0, the same pairing
    // LerTransportadora undoes.
    Campo(tcInt, "vTipoFreteTrans", 1, 1, 1, t.vTipoFreteTrans == tfTomador ? 1 : 0);
    Gerador.wGrupo("/transportadora");
  }

  void GerarItens() {
    const auto& n = *NFSe;
    // The sums belong to the writer object, so they restart here; otherwise a second GerarXml
    // would add the items of both runs.
    totalBaseIss_ = totalIss_ = Decimal();
    // Occurrence count for the ISS base, rate and amount. Under Simples Nacional, by either the
    // regime or the option flag, it is 1 and the fields are required even at zero; otherwise it is
    // 0 and they are optional.
    const int iss = n.RegimeEspecialTributacao == retSimplesNacional || n.OptanteSimplesNacional == snSim ? 1 : 0;
    const auto& itens = n.Servico.ItemServico;
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& s = itens[i];
      Gerador.wGrupo("det");
      // Items are numbered from 1: the item at index 0 is written as "1".
      Campo(tcStr, "nItem", 1, 2, 1, std::to_string(i + 1));
      Gerador.wGrupo("serv");
      Campo(tcStr, "cServ", 1, 2, 1, s.CodServ);
      if (v101_) Campo(tcStr, "cLCServ", 1, 2, 1, s.CodLCServ);
      // The service list item is appended to the description when there is one: "Consultoria" with
      // item "1.05" becomes "Consultoria (Class.: 1.05)". Without an item the description stands
      // alone.
      Campo(tcStr, "xServ", 1, 12, 1, s.Descricao + (s.ItemListaServico.empty() ? "" : " (Class.: " + s.ItemListaServico + ")"));
      if (v101_) {
        // The place of taxation belongs to the note's service, so each item repeats the same code.
        // LerItens takes it back from the first item with a non-zero one.
        Campo(tcStr, "localTributacao", 1, 4, 1, std::to_string(n.Servico.MunicipioIncidencia));
        Campo(tcStr, "localVerifResServ", 1, 4, 1, std::string("1"));
      }
      Campo(tcStr, "uTrib", 1, 6, 1, s.Unidade);
      Valor(tcDe2, "qTrib", 1, s.Quantidade);
      // The unit price has four decimals in 1.01 and three in 1.00.
      Valor(v101_ ? tcDe4 : tcDe3, "vUnit", 1, s.ValorUnitario);
      Valor(tcDe2, "vServ", 0, s.ValorTotal);
      Valor(tcDe2, "vDesc", 0, s.DescontoIncondicionado);
      if (v101_) Valor(tcDe2, "vDed", 0, s.ValorDeducoes);
      // An item with tax substitution leaves its base out here; 1.01 writes that base as vBCST in
      // the ISSST group below.
      if (s.ValorISSST.isZero()) Valor(tcDe2, "vBCISS", iss, s.BaseCalculo);
      Valor(tcDe2, "pISS", iss, s.Aliquota);
      Valor(tcDe2, "vISS", iss, s.ValorISS);
      Valor(tcDe2, "pRed", 0, s.AliqReducao);
      Valor(tcDe2, "vRed", 0, s.ValorReducao);
      // INSS does not go through Retencao because it has no label in 1.00: that version writes the
      // amount alone, and 1.01 puts base and rate before it.
      if (s.ValorINSS.isPositive()) {
        if (v101_) {
          Valor(tcDe2, "vBCINSS", 1, s.ValorBCINSS);
          Valor(tcDe2, "pRetINSS", 1, s.AliqRetINSS);
        }
        Valor(tcDe2, "vRetINSS", 1, s.ValorINSS);
      }
      Retencao("IRF", "IR", "IRRF", s.ValorIRRF, s.ValorBCRetIRRF, s.AliqRetIRRF, "xRetIRF", "vRetIRF");
      Retencao("COFINS", "COFINS", "COFINS", s.ValorCOFINS, s.ValorBCCOFINS, s.AliqRetCOFINS,
               "xRetLei10833-COFINS", "vRetLei10833-COFINS", true);
      Retencao("CSLL", "CSLL", "CSLL", s.ValorCSLL, s.ValorBCCSLL, s.AliqRetCSLL, "xRetLei10833-CSLL", "vRetLei10833-CSLL",
               true);
      Retencao("PISPASEP", "PISPASEP", "PIS", s.ValorPIS, s.ValorBCPIS, s.AliqRetPIS, "xRetLei10833-PIS-PASEP",
               "vRetLei10833-PIS-PASEP", true);
      Gerador.wGrupo("/serv");
      // Added for each item, with or without tax substitution. Two items with bases 100.00 and
      // 50.00 and ISS 2.00 and 1.00 leave 150.00 and 3.00 for GerarTotal.
      totalBaseIss_ += s.BaseCalculo;
      totalIss_ += s.ValorISS;
      // Written after serv is closed, so ISSST is a sibling of serv inside det; LerItens looks for
      // it there.
      if (s.ValorISSST.isPositive()) {
        Gerador.wGrupo("ISSST");
        if (v101_) {
          Valor(tcDe2, "vRedBCST", 1, Decimal());
          Valor(tcDe2, "vBCST", 0, s.BaseCalculo);
          wValor(tcDe2, "#1", "pISSST", 1, 5, 0, s.AliqISSST);
        }
        Valor(tcDe2, "vISSST", 0, s.ValorISSST);
        Gerador.wGrupo("/ISSST");
      }
      Gerador.wGrupo("/det");
    }
    // Checked after writing: the items beyond the limit are still in the output, and the alert is
    // the sole sign of them. 999 items pass; 1000 raise it.
    if (itens.Count() > 999)
      Gerador.wAlerta("#54", "det", "", "Número de ocorrências maior que o máximo permitido - Máximo 999");
  }

  // A withholding of an item: 1.01 its base, rate and amount ("vBCRetIR", "pRetIR",
  // "vRetIR"); 1.00 a label and the amount, in the order the layout has them (IRRF
  // before the others, which it writes after PIS).
  void Retencao(const char*, const char* nome101, const char* rotulo, Decimal valor, Decimal base, Decimal aliquota,
                const char* tagRotulo, const char* tagValor, bool = false) {
    // A zero or negative amount writes nothing, not even the label or the base.
    if (!valor.isPositive()) return;
    if (v101_) {
      // Income tax is the one case whose base tag carries "Ret": "IR" gives vBCRetIR, while
      // "PISPASEP" gives vBCPISPASEP. Rate and amount follow one pattern, as in pRetPISPASEP and
      // vRetPISPASEP.
      Valor(tcDe2, std::string("vBC") + (std::string(nome101) == "IR" ? "RetIR" : nome101), 1, base);
      Valor(tcDe2, std::string("pRet") + nome101, 1, aliquota);
      Valor(tcDe2, std::string("vRet") + nome101, 1, valor);
    } else {
      // The label is built from rotulo, so "PIS" gives "Retenção PIS" in the element named by
      // tagRotulo, followed by the amount in tagValor.
      Campo(tcStr, tagRotulo, 1, 100, 1, std::string("Retenção ") + rotulo);
      Valor(tcDe2, tagValor, 1, valor);
    }
  }

  void GerarDespesas() {
    const auto& d = NFSe->Despesa;
    Gerador.wGrupo("despesas");
    // Each expense gets its own despesa element inside the single despesas group, the nesting
    // LerDespesas looks for first.
    for (std::size_t i = 0; i < d.Count(); ++i) {
      Gerador.wGrupo("despesa");
      Campo(tcStr, "nItemDesp", 1, 100, 1, d[i].nItemDesp);
      Campo(tcStr, "xDesp", 1, 100, 1, d[i].xDesp);
      Campo(tcDat, "dDesp", 1, 15, 1, d[i].dDesp);
      Valor(tcDe2, "vDesp", 1, d[i].vDesp);
      Gerador.wGrupo("/despesa");
    }
    if (d.Count() > 999)
      Gerador.wAlerta("#54", "despesa", "", "Número de ocorrências maior que o máximo permitido - Máximo 999");
    Gerador.wGrupo("/despesas");
  }

  // Mixes two sources: most amounts come from the note's Valores as given, while the ISS base and
  // amount of a normally taxed note come from the sums GerarItens made. GerarItens must have run
  // on the same note before this.
  void GerarTotal() {
    const auto& v = NFSe->Servico.Valores;
    Gerador.wGrupo("total");
    if (!v101_) Valor(tcDe2, "vReemb", 1, Decimal());
    Valor(tcDe2, "vServ", 0, v.ValorServicos);
    Valor(tcDe2, "vDesc", 0, v.DescontoIncondicionado);
    if (!v101_) Valor(tcDe2, "vOutro", 0, v.OutrosDescontos);
    Valor(tcDe2, "vtNF", 1, v.ValorServicos);
    Valor(tcDe2, "vtLiq", 1, v.ValorLiquidoNfse);
    // The group is opened if the five withholdings add up to more than zero, which keeps an empty
    // Ret out of a note without them.
    if ((v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll + v.ValorInss).isPositive()) {
      Gerador.wGrupo("Ret");
      // The array order is the order in the document. The amount tags are the same in both
      // versions; the label tag and its text are used by 1.00.
      const std::tuple<const char*, const char*, const char*, Decimal> ret[] = {
          {"xRetIRF", "Retenção IRRF", "vRetIR", v.ValorIr},
          {"xRetLei10833-PIS-PASEP", "Retenção PIS", "vRetPISPASEP", v.ValorPis},
          {"xRetLei10833-COFINS", "Retenção COFINS", "vRetCOFINS", v.ValorCofins},
          {"xRetLei10833-CSLL", "Retenção CSLL", "vRetCSLL", v.ValorCsll},
          {"xRetINSS", "Retenção INSS", "vRetINSS", v.ValorInss}};
      for (const auto& [rotulo, texto, tag, valor] : ret) {
        // With IR 10.00 and PIS 0.00, vRetIR is written and vRetPISPASEP is skipped.
        if (!valor.isPositive()) continue;
        if (!v101_) Campo(tcStr, rotulo, 1, 100, 1, std::string(texto));
        Valor(tcDe2, tag, 1, valor);
      }
      Gerador.wGrupo("/Ret");
    }
    if (v101_) Valor(tcDe2, "vtLiqFaturas", 0, v.ValorLiquidoNfse);
    Gerador.wGrupo("ISS");
    // Normal taxation writes the summed base and ISS. Withheld ISS writes the service value as
    // base and the note's withheld amount under the ST names, which LerTotal uses to recognise
    // withholding. Any other setting leaves the ISS group without fields.
    if (v.IssRetido == stNormal) {
      Valor(tcDe2, "vBCISS", 0, totalBaseIss_);
      Valor(tcDe2, "vISS", 0, totalIss_);
    } else if (v.IssRetido == stRetencao) {
      Valor(tcDe2, "vBCSTISS", 0, v.ValorServicos);
      Valor(tcDe2, "vSTISS", 0, v.ValorIssRetido);
    }
    Gerador.wGrupo("/ISS");
    Gerador.wGrupo("/total");
  }

  // The same instalments under two sets of names: faturas/fat with a running item number in 1.01,
  // cobr/dup with the bBol field in 1.00. The group name is chosen again at the end, so both
  // conditions must stay alike.
  void GerarParcelas() {
    const auto& p = NFSe->CondicaoPagamento.Parcelas;
    Gerador.wGrupo(v101_ ? "faturas" : "cobr");
    for (std::size_t i = 0; i < p.Count(); ++i) {
      if (v101_) {
        Gerador.wGrupo("fat");
        Campo(tcStr, "nItem", 1, 9, 1, std::to_string(i + 1));
        Campo(tcStr, "nFat", 1, 9, 1, p[i].Parcela);
        Campo(tcDat, "dVenc", 1, 10, 1, p[i].DataVencimento);
        Valor(tcDe2, "vFat", 1, p[i].Valor);
        Gerador.wGrupo("/fat");
      } else {
        Gerador.wGrupo("dup");
        Campo(tcStr, "nDup", 1, 9, 1, p[i].Parcela);
        Campo(tcDat, "dVenc", 1, 10, 1, p[i].DataVencimento);
        Valor(tcDe2, "vDup", 1, p[i].Valor);
        Campo(tcStr, "bBol", 1, 1, 1, std::string("2"));
        Gerador.wGrupo("/dup");
      }
    }
    // The alert names "fat" in both versions, and the instalments past 999 have been written by
    // then.
    if (p.Count() > 999) Gerador.wAlerta("#54", "fat", "", "Número de ocorrências maior que o máximo permitido - Máximo 999");
    Gerador.wGrupo(v101_ ? "/faturas" : "/cobr");
  }

  // 1.00: the first 100 characters in Observacoes/xInf (the element the reader reads);
  // 1.01: the place of taxation, then the text in pieces of 250 characters.
  void GerarTextoLivre() {
    const auto& n = *NFSe;
    const std::string& texto = n.OutrasInformacoes;
    if (!v101_) {
      // Text made of blanks alone counts as no text, and the Observacoes group is left out.
      if (rtl::Trim(texto).empty()) return;
      Gerador.wGrupo("Observacoes");
      Campo(tcStr, "xInf", 1, 100, 1, texto.substr(0, 100));
      Gerador.wGrupo("/Observacoes");
      return;
    }
    Campo(tcStr, "infAdicLT", 1, 100, 1, std::to_string(n.Servico.MunicipioIncidencia));
    // A text of 600 gives pieces starting at 0, 250 and 500, the last one 100 long. An empty text
    // gives none, since the loop does not start. LerTextoLivre joins the pieces without a
    // separator, so nothing may be added between them.
    for (std::size_t p = 0; p < texto.size(); p += 250) Campo(tcStr, "infAdic", 1, 100, 1, texto.substr(p, 250));
  }

  // Sums of the items' ISS base and ISS, reset and filled by GerarItens and read by GerarTotal.
  Decimal totalBaseIss_, totalIss_;
};

// The 1.01 writer differs from the base by the flag alone; the differences in output are decided
// inside TNFSeW_Infisc.
class TNFSeW_Infisc101 : public TNFSeW_Infisc {
 public:
  using TNFSeW_Infisc::TNFSeW_Infisc;
  void Configuracao() override {
    TNFSeW_Infisc::Configuracao();
    // Must follow the base call, which sets the flag to false.
    v101_ = true;
  }
};

// Reads either version without being told which: it looks for the names of both and takes those
// present. LerXml finds the infNFSe group, and LerNota passes its children to the other methods,
// which fill the shared note NFSe. Some of them override what earlier ones stored, so their order
// in LerNota is part of the result.
class TNFSeR_Infisc : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    // Kept for LerTextoLivre, which turns this marker back into line breaks.
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    // The text is normalised before it is parsed, and the search for "NFS-e" below also runs on
    // the normalised text.
    Arquivo = NormatizarXml(Arquivo);
    fiscal::TDocumentoXml doc(Arquivo);
    tpXML = Arquivo.find("NFS-e") != std::string::npos ? txmlNFSe : txmlRPS;
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // The note is the root's infNFSe (the root NFS-e, as written and returned), or the
    // infNFSe of its NFS-e child; a document with neither is not a note of this layout.
    const _xmlNode* no = fiscal::NomeLocal(raiz) == "infNFSe" ? raiz : xml::Filho(raiz, "infNFSe");
    if (!no) {
      const auto* nota = xml::Filho(raiz, "NFS-e");
      no = nota ? xml::Filho(nota, "infNFSe") : nullptr;
    }
    // Raised before LerNota runs, so a foreign document does not fill any field of the note.
    if (!no) throw fiscal::ERUDaDFeException("Nota sem o grupo infNFSe: não é uma NFS-e deste leiaute.");
    LerNota(no);
    return true;
  }

 private:
  // The order matters in three places. LerTotal comes after LerTomador, whose municipality it may
  // copy, and after LerItens, whose place of taxation it may replace. LerTextoLivre comes after
  // the Observacoes text is stored, since infAdic takes precedence over it.
  void LerNota(const _xmlNode* no) {
    auto& n = *NFSe;
    if (const auto* id = xml::Filho(no, "Id")) LerId(id);
    // The issuer's 1.00 name first, then its 1.01 name.
    const auto* p = xml::Filho(no, "emit");
    if (!p) p = xml::Filho(no, "prest");
    if (p) LerPrestador(p);
    if (const auto* t = xml::Filho(no, "TomS")) LerTomador(t);
    if (const auto* o = xml::Filho(no, "dadosDaObra")) LerObra(o);
    LerItens(no);
    if (const auto* t = xml::Filho(no, "total")) LerTotal(t);
    n.OutrasInformacoes = xml::Texto(xml::Filho(no, "Observacoes"), "xInf");
    LerDespesas(no);
    if (const auto* t = xml::Filho(no, "transportadora")) LerTransportadora(t);
    if (const auto* f = xml::Filho(no, "faturas")) LerFaturas(f);
    LerTextoLivre(no);
    LerCampoLink();
  }

  static int InteiroDe(const std::string& t) {
    try {
      // Empty text, text without a leading number and a number too large for int all give 0; the
      // last two arrive as exceptions from std::stoi. "12a" gives 12, because stoi stops at the
      // first non-digit.
      return t.empty() ? 0 : std::stoi(t);
    } catch (const std::exception&) {
      return 0;
    }
  }

  void LerId(const _xmlNode* id) {
    auto& n = *NFSe;
    bool ok = false;
    // The code also becomes the verification code and the note's ID, as text. A missing cNFS-e
    // therefore leaves 0 in the number and "0" in both texts.
    n.cNFSe = InteiroDe(Digitos(xml::Texto(id, "cNFS-e")));
    n.CodigoVerificacao = std::to_string(n.cNFSe);
    n.InfID.ID = Digitos(n.CodigoVerificacao);
    const auto natureza = StrToNaturezaOperacao(ok, xml::Texto(id, "natOp"));
    // A nature of operation the conversion does not recognise becomes no0.
    n.NaturezaOperacao = ok ? natureza : no0;
    n.SeriePrestacao = xml::Texto(id, "serie");
    n.Numero = xml::Texto(id, "nNFS-e");
    n.Competencia = xml::DataHora(id, "dEmi");
    n.refNF = xml::Texto(id, "refNF");
    const std::string hora = xml::Texto(id, "hEmi");
    // The date comes from dEmi, already read into Competencia, and the time from hEmi: "14:35"
    // gives hour 14 from positions 0 and 1, and minute 35 from positions 3 and 4. The length test
    // protects substr(3, 2), which throws when the text is shorter than 3. Seconds are zero.
    n.DataEmissao = {n.Competencia.date,
                     {InteiroDe(Digitos(hora.substr(0, 2))), hora.size() > 3 ? InteiroDe(Digitos(hora.substr(3, 2))) : 0, 0, 0}};
    n.Servico.CodigoMunicipio = xml::Texto(id, "cMunFG");
    n.ModeloNFSe = xml::Texto(id, "mod");
    // An absent element counts as not cancelled, so a 1.00 note, which has no cancelada, is read
    // as normal.
    n.SituacaoNfse = xml::Texto(id, "cancelada") == "S" ? snCancelado : snNormal;
    n.MotivoCancelamento = xml::Texto(id, "motCanc");
    n.Producao = xml::Texto(id, "ambienteEmi") == "1" ? snSim : snNao;
    n.EmpreitadaGlobal = xml::Texto(id, "empreitadaGlobal") == "1" ? EgConstrucaoCivil : EgOutros;
  }

  // Shared by issuer and customer, whose address groups have different names but the same fields.
  // A null node leaves the address untouched.
  void LerEndereco(const _xmlNode* no, TEndereco& e) {
    if (!no) return;
    e.Endereco = xml::Texto(no, "xLgr");
    e.Numero = xml::Texto(no, "nro");
    e.Complemento = xml::Texto(no, "xCpl");
    e.Bairro = xml::Texto(no, "xBairro");
    e.CodigoMunicipio = xml::Texto(no, "cMun");
    e.xMunicipio = xml::Texto(no, "xMun");
    e.UF = xml::Texto(no, "UF");
    e.CEP = xml::Texto(no, "CEP");
    // Without a municipality name in the document, it is looked up by code. The state found with
    // it is used just when the document gave none, so what was received wins over the table.
    if (e.xMunicipio.empty()) {
      std::string uf;
      e.xMunicipio = ObterNomeMunicipio(InteiroDe(e.CodigoMunicipio), uf);
      if (e.UF.empty()) e.UF = uf;
    }
    e.CodigoPais = InteiroDe(Digitos(xml::Texto(no, "cPais")));
    e.xPais = xml::Texto(no, "xPais");
  }

  void LerPrestador(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& p = n.Prestador;
    p.RazaoSocial = xml::Texto(no, "xNome");
    p.NomeFantasia = xml::Texto(no, "xFant");
    p.IdentificacaoPrestador.CpfCnpj = xml::Texto(no, "CNPJ");
    p.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(no, "IM");
    p.IdentificacaoPrestador.InscricaoEstadual = xml::Texto(no, "IE");
    LerEndereco(xml::Filho(no, "end"), p.Endereco);
    const std::string regime = xml::Texto(no, "regimeTrib");
    // An empty regime or one with a non-digit counts as 1. So "" and "A" give retSimplesNacional,
    // "2" gives the micro-enterprise regime, and "3" or any other number gives retLucroReal.
    const int r = regime.empty() || Digitos(regime) != regime ? 1 : InteiroDe(regime);
    n.RegimeEspecialTributacao = r == 1 ? retSimplesNacional : r == 2 ? retMicroempresarioEmpresaPP : retLucroReal;
    p.Contato.Telefone = xml::Texto(no, "fone");
    p.Contato.Email = xml::Texto(no, "xEmail");
    p.Contato.xSite = xml::Texto(no, "xSite");
  }

  void LerTomador(const _xmlNode* no) {
    auto& t = NFSe->Tomador;
    t.RazaoSocial = xml::Texto(no, "xNome");
    const std::string cnpj = xml::Texto(no, "CNPJ");
    // The note has one field for either document: the CNPJ if filled, else the CPF.
    t.IdentificacaoTomador.CpfCnpj = cnpj.empty() ? xml::Texto(no, "CPF") : cnpj;
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(no, "IM");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(no, "IE");
    LerEndereco(xml::Filho(no, "ender"), t.Endereco);
    t.Contato.Telefone = xml::Texto(no, "fone");
    t.Contato.Email = xml::Texto(no, "xEmail");
  }

  // The counterpart of GerarObra, with the same tag names. It fills the data but leaves the
  // construction flag alone; that comes from empreitadaGlobal in LerId.
  void LerObra(const _xmlNode* no) {
    auto& o = NFSe->ConstrucaoCivil;
    auto& e = o.Endereco;
    e.Endereco = xml::Texto(no, "xLogObra");
    e.Complemento = xml::Texto(no, "xComplObra");
    e.Numero = xml::Texto(no, "vNumeroObra");
    e.Bairro = xml::Texto(no, "xBairroObra");
    e.CEP = xml::Texto(no, "xCepObra");
    e.CodigoMunicipio = xml::Texto(no, "cCidadeObra");
    e.xMunicipio = xml::Texto(no, "xCidadeObra");
    e.UF = xml::Texto(no, "xUfObra");
    e.CodigoPais = InteiroDe(Digitos(xml::Texto(no, "cPaisObra")));
    e.xPais = xml::Texto(no, "xPaisObra");
    o.Art = xml::Texto(no, "numeroArt");
    o.nCei = xml::Texto(no, "numeroCei");
    o.nProj = xml::Texto(no, "numeroProj");
    o.nMatri = xml::Texto(no, "numeroMatri");
  }

  // The first of the elements that gives a non-zero amount (a 1.00 withholding, else
  // its 1.01 name).
  static Decimal PrimeiroValor(const _xmlNode* no, const char* a, const char* b) {
    // A present but zero first element also falls through to the second, so callers cannot tell an
    // absent amount from a zero one.
    const Decimal v = xml::Valor(no, a);
    return v.isZero() ? xml::Valor(no, b) : v;
  }

  void LerItens(const _xmlNode* no) {
    auto& s = NFSe->Servico;
    // Zero means "not found yet" for the test at the end of the loop, so an earlier value has to
    // be cleared.
    s.MunicipioIncidencia = 0;
    for (const xmlNode* det = no->children; det; det = det->next) {
      // The libxml2 child list also holds text nodes and the other groups of the note, which are
      // passed over here.
      if (det->type != XML_ELEMENT_NODE || fiscal::NomeLocal(det) != "det") continue;
      const auto* serv = xml::Filho(det, "serv");
      if (!serv) continue;
      auto& i = s.ItemServico.New();
      i.CodServ = xml::Texto(serv, "cServ");
      // The service code is put before the text: code "7" and "Consultoria" give "7 -
      // Consultoria". The description therefore differs from the xServ received.
      i.Descricao = i.CodServ + " - " + xml::Texto(serv, "xServ");
      i.Quantidade = xml::Valor(serv, "qTrib");
      i.ValorUnitario = xml::Valor(serv, "vUnit");
      i.ValorTotal = xml::Valor(serv, "vServ");
      i.DescontoIncondicionado = xml::Valor(serv, "vDesc");
      i.Aliquota = xml::Valor(serv, "pISS");
      i.ValorISS = xml::Valor(serv, "vISS");
      i.BaseCalculo = xml::Valor(serv, "vBCISS");
      i.ValorReducao = xml::Valor(serv, "vRed");
      i.ValorIRRF = xml::Valor(serv, "vRetIR");
      i.AliqRetIRRF = xml::Valor(serv, "pRetIR");
      i.ValorBCRetIRRF = xml::Valor(serv, "vBCRetIR");
      // The 1.00 tag names the law and the 1.01 tag does not, hence the two names. COFINS and CSLL
      // below work the same way; rate and base exist in 1.01 alone.
      i.ValorPIS = PrimeiroValor(serv, "vRetLei10833-PIS-PASEP", "vRetPISPASEP");
      i.AliqRetPIS = xml::Valor(serv, "pRetPISPASEP");
      i.ValorBCPIS = xml::Valor(serv, "vBCPISPASEP");
      i.ValorCOFINS = PrimeiroValor(serv, "vRetLei10833-COFINS", "vRetCOFINS");
      i.AliqRetCOFINS = xml::Valor(serv, "pRetCOFINS");
      i.ValorBCCOFINS = xml::Valor(serv, "vBCCOFINS");
      i.ValorCSLL = PrimeiroValor(serv, "vRetLei10833-CSLL", "vRetCSLL");
      i.AliqRetCSLL = xml::Valor(serv, "pRetCSLL");
      i.ValorBCCSLL = xml::Valor(serv, "vBCCSLL");
      i.ValorINSS = xml::Valor(serv, "vRetINSS");
      i.AliqRetINSS = xml::Valor(serv, "pRetINSS");
      i.ValorBCINSS = xml::Valor(serv, "vBCINSS");
      i.CodLCServ = xml::Texto(serv, "cLCServ");
      if (const auto* st = xml::Filho(det, "ISSST")) {
        i.AliqISSST = xml::Valor(st, "pISSST");
        i.ValorISSST = xml::Valor(st, "vISSST");
        // Replaces the base read from vBCISS: the writer leaves vBCISS out of an item with
        // substitution.
        i.BaseCalculo = xml::Valor(st, "vBCST");
      }
      // The first item with a non-zero code settles the place of taxation for the whole note;
      // later items are not consulted.
      if (s.MunicipioIncidencia == 0) s.MunicipioIncidencia = InteiroDe(Digitos(xml::Texto(serv, "localTributacao")));
    }
  }

  void LerTotal(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    v.ValorServicos = xml::Valor(no, "vServ");
    v.DescontoIncondicionado = xml::Valor(no, "vDesc");
    v.ValorLiquidoNfse = xml::Valor(no, "vtLiq");
    // Computed, not read. With services of 1000.00, no conditional discount and 50.00
    // unconditional, the total is 950.00. The conditional discount is whatever the note already
    // holds, as this method does not read it.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    v.ValorDespesasNaoTributaveis = xml::Valor(no, "vtDespesas");
    if (const auto* iss = xml::Filho(no, "ISS")) {
      v.BaseCalculo = xml::Valor(iss, "vBCISS");
      v.ValorIss = xml::Valor(iss, "vISS");
      v.ValorIssRetido = xml::Valor(iss, "vSTISS");
      // A positive vSTISS is the mark of withheld ISS. The place of taxation then becomes the
      // customer's municipality, over whatever the items gave, which is why the customer must have
      // been read already.
      if (v.ValorIssRetido.isPositive()) {
        v.IssRetido = stRetencao;
        n.Servico.MunicipioIncidencia = InteiroDe(Digitos(n.Tomador.Endereco.CodigoMunicipio));
      }
    }
    if (const auto* ret = xml::Filho(no, "Ret")) {
      v.ValorIr = xml::Valor(ret, "vRetIR");
      v.ValorPis = xml::Valor(ret, "vRetPISPASEP");
      v.ValorCofins = xml::Valor(ret, "vRetCOFINS");
      v.ValorCsll = xml::Valor(ret, "vRetCSLL");
      v.ValorInss = xml::Valor(ret, "vRetINSS");
      // Sum of the five federal withholdings, taken inside the Ret branch; without that group the
      // field is left as it was.
      v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    }
  }

  // Each "despesa" of the "despesas" group, as the writer nests them; a "despesas" that
  // holds the fields itself is one expense.
  void LerDespesas(const _xmlNode* no) {
    // Appends one expense from whichever node holds the fields, so both forms of the group share
    // the same reading.
    auto ler = [this](const _xmlNode* d) {
      auto& e = NFSe->Despesa.New();
      e.nItemDesp = xml::Texto(d, "nItemDesp");
      e.xDesp = xml::Texto(d, "xDesp");
      e.dDesp = xml::DataHora(d, "dDesp");
      e.vDesp = xml::Valor(d, "vDesp");
    };
    for (const xmlNode* g = no->children; g; g = g->next) {
      if (g->type != XML_ELEMENT_NODE || fiscal::NomeLocal(g) != "despesas") continue;
      bool aninhadas = false;
      for (const xmlNode* d = g->children; d; d = d->next)
        if (d->type == XML_ELEMENT_NODE && fiscal::NomeLocal(d) == "despesa") {
          aninhadas = true;
          ler(d);
        }
      // A group with three despesa children adds three expenses; a group without any adds exactly
      // one, read from the group itself.
      if (!aninhadas) ler(g);
    }
  }

  void LerTransportadora(const _xmlNode* no) {
    auto& t = NFSe->Transportadora;
    t.xNomeTrans = xml::Texto(no, "xNomeTrans");
    t.xCpfCnpjTrans = xml::Texto(no, "xCpfCnpjTrans");
    t.xInscEstTrans = xml::Texto(no, "xInscEstTrans");
    t.xPlacaTrans = xml::Texto(no, "xPlacaTrans");
    t.xEndTrans = xml::Texto(no, "xEndTrans");
    t.xMunTrans = xml::Texto(no, "xMunTrans");
    t.xPaisTrans = xml::Texto(no, "xPaisTrans");
    t.xUFTrans = xml::Texto(no, "xUfTrans");
    t.cMunTrans = InteiroDe(Digitos(xml::Texto(no, "cMunTrans")));
    t.cPaisTrans = InteiroDe(Digitos(xml::Texto(no, "cPaisTrans")));
    // Anything but "1", an absent element included, is read as freight on the provider's account.
    t.vTipoFreteTrans = xml::Texto(no, "vTipoFreteTrans") == "1" ? tfTomador : tfPrestador;
  }

  // Appends one instalment per fat element. nItem is not read, as the position in the list already
  // gives it.
  void LerFaturas(const _xmlNode* no) {
    for (const xmlNode* f = no->children; f; f = f->next) {
      if (f->type != XML_ELEMENT_NODE || fiscal::NomeLocal(f) != "fat") continue;
      auto& p = NFSe->CondicaoPagamento.Parcelas.New();
      p.Parcela = xml::Texto(f, "nFat");
      p.DataVencimento = xml::DataHora(f, "dVenc");
      p.Valor = xml::Valor(f, "vFat");
    }
  }

  // The pieces of infAdic joined; a note without them keeps its Observacoes text.
  void LerTextoLivre(const _xmlNode* no) {
    std::string texto;
    // Kept apart from the text so that an infAdic that is present but empty still replaces the
    // Observacoes text.
    bool temInfAdic = false;
    for (const xmlNode* c = no->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "infAdic") {
        temInfAdic = true;
        texto += fiscal::TextoDe(c);
      }
    auto& n = *NFSe;
    if (temInfAdic) n.OutrasInformacoes = texto;
    // The guard is needed for the loop to end: an empty marker would match at each position and
    // advance by zero.
    if (!quebraDeLinha_.empty()) {
      std::string r;
      const std::string de = rtl::LowerCase(quebraDeLinha_);
      for (std::size_t p = 0; p < n.OutrasInformacoes.size();) {
        // Compared as plain text, ignoring case. With the marker ";" the text "a;b" becomes a and
        // b on separate lines. The position moves past the marker, so the inserted break is not
        // scanned again.
        if (rtl::LowerCase(n.OutrasInformacoes.substr(p, de.size())) == de) {
          r += "\r\n";
          p += de.size();
        } else {
          r += n.OutrasInformacoes[p++];
        }
      }
      n.OutrasInformacoes = r;
    }
  }
};

// Every operation the message in its request element, no action, the service's namespace
// declared as the default by the envelope; the answer's escaped parts taken in as markup
// and its blanks between tags taken out before its element is found.
class TRUDaNFSeXWebserviceInfiscProprio : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // The namespace comes in as a parameter because it belongs to the municipality, so the table is
  // built for each client.
  TRUDaNFSeXWebserviceInfiscProprio(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& ns)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    // Operation name, request element and answer element. The entries must share one tuple type,
    // or the braced list in the loop will not compile. An operation missing here gets no entry in
    // the table.
    for (const auto& [nome, elemento, resposta] :
         {std::tuple{"Recepcionar", "enviarLoteNotasRequest", "confirmaLote"},
          std::tuple{"ConsultarLote", "obterCriticaLoteRequest", "resultadoLote"},
          std::tuple{"ConsultarNFSePorFaixa", "obterLoteNotaFiscalRequest", "resPedidoLoteNFSe"},
          std::tuple{"ConsultarNFSePorChave", "obterNotaFiscalRequest", "resPedidoNFSe"},
          std::tuple{"Cancelar", "cancelarNotaFiscalRequest", "resCancelaNFSe"}}) {
      auto& op = Operacoes[nome];
      op.elemento = elemento;
      op.respostas = {resposta};
      op.namespaces = {"xmlns=\"" + ns + "\""};
    }
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparRespostaEscapada(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// Provider for 1.00 and base of 1.01. For each operation a Preparar or GerarMsgDados method fills
// ArquivoEnvio, the service client carries it, and the matching TratarRetorno method reads
// ArquivoRetorno. A missing input records an error and returns before any message is built.
// Success means that no error was collected by the end of the reading.
class TRUDaNFSeProviderInfisc : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaPorFaixa = true;
    g.DetalharServico = true;
    auto& s = g.ServicosDisponibilizados;
    // These five services match the five operations the client's table knows; enabling another one
    // needs an entry there as well.
    s.EnviarLoteAssincrono = s.ConsultarLote = s.ConsultarFaixaNfse = s.ConsultarNfseChave = s.CancelarNfse = true;
    auto& w = ConfigWebServices();
    // Two different versions: this one goes into the note's versao attribute, and VersaoAtrib
    // below goes into the root of each request through Raiz.
    w.VersaoDados = "1.00";
    w.VersaoAtrib = "1.0";
    w.AtribVerLote = "versao";
    // The lot query goes by lot number, which PrepararConsultaLoteRps insists on.
    ConfigMsgDados().UsarNumLoteConsLote = true;
    // No schema of this layout is published.
    ConfigSchemas().Validar = false;
  }

  std::string SimNaoToStr(TnfseSimNao v) override { return v == snSim ? "S" : "N"; }
  TnfseSimNao StrToSimNao(bool& ok, const std::string& s) override {
    const std::string t = rtl::UpperCase(rtl::Trim(s));
    // Blanks and case are ignored, so " s " is accepted. Other text gives snNao with ok false, so
    // the value means something just when ok is true.
    ok = t == "S" || t == "N";
    return t == "S" ? snSim : snNao;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Infisc>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Infisc>(*this); }
  // The namespace is taken from the current environment's settings each time a client is created.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceInfiscProprio>(Owner(), metodo, GetWebServiceURL(metodo),
                                                               NameSpaceDoAmbiente());
  }

  std::string AjustarTagRps(const std::string& xml) override {
    // The note's content is taken out of its NFS-e element and wrapped again in a plain tag,
    // giving each note in the lot the same outer element.
    return "<NFS-e>" + SepararConteudoTag(xml, "NFS-e", false, true) + "</NFS-e>";
  }

  // The root's version attribute, then its elements.
  std::string Raiz(const std::string& nome) {
    // Returns the inside of an opening tag, for example envioLote versao="1.0". The caller adds
    // the brackets and must close with the bare name.
    return nome + " " + ConfigWebServices().AtribVerLote + "=\"" + ConfigWebServices().VersaoAtrib + "\"";
  }
  // The issuer's number comes from the configuration, not from a note, and is reduced to its
  // digits.
  std::string Cnpj() { return "<CNPJ>" + Digitos(Owner().Configuracoes().Geral().Emitente.CNPJ) + "</CNPJ>"; }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // The transmission time is the component's clock, and p.Xml holds the notes already generated
    // and joined.
    r.ArquivoEnvio = "<" + Raiz("envioLote") + ">" + Cnpj() + "<dhTrans>" +
                     rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", Owner().Relogio()) + "</dhTrans>" + p.Xml + "</envioLote>";
  }
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    r.NumeroLote = xml::Texto(raiz, "cLote");
    r.Data = xml::DataHora(raiz, "dhRecbto");
    r.Situacao = xml::Texto(raiz, "sit");
    LerMensagens(raiz, r);
    // The lot number is what the later query needs, so an answer without it counts as a failure.
    // The error is added just when the service gave no reason of its own.
    if (r.Erros.Count() == 0 && r.NumeroLote.empty()) return Erro(r, "X212", "Protocolo do lote não retornado.");
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    // Returns with ArquivoEnvio not built; the recorded error is what tells the caller the query
    // cannot be sent.
    if (r.NumeroLote.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    r.ArquivoEnvio = "<" + Raiz("pedidoStatusLote") + ">" + Cnpj() + "<cLote>" + EscaparTags(r.NumeroLote) +
                     "</cLote></pedidoStatusLote>";
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    r.NumeroLote = xml::Texto(raiz, "cLote");
    r.Data = xml::DataHora(raiz, "dhRecbto");
    r.Situacao = xml::Texto(raiz, "sit");
    const auto notas = Notas(raiz);
    // Without notes the reasons are read from the root. If there are none either, X203 is
    // recorded, so this path ends with at least one error.
    if (notas.empty()) {
      LerMensagens(raiz, r);
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    for (const auto* nota : notas) {
      r.idNota = xml::Texto(nota, "chvAcessoNFSe");
      // situacao_ has to be set before LerMensagens, which uses it to choose between alert and
      // error. With notes in "100" and "200", the reasons of the first become alerts and those of
      // the second errors, so the query fails. The response keeps the key and situation of the
      // last note; Resumos has one entry for each.
      r.Situacao = situacao_ = xml::Texto(nota, "sit");
      auto& s = r.Resumos.New();
      s.ChaveDFe = r.idNota;
      s.Situacao = r.Situacao;
      LerMensagens(nota, r);
    }
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    r.Metodo = tmConsultarNFSePorFaixa;
    const auto& i = r.InfConsultaNFSe;
    // A null date still gives an element, just empty. The 1.01 branch tests for null first and
    // leaves the element out.
    auto data = [](const char* tag, const rtl::DateTime& d) {
      return std::string("<") + tag + ">" + (d.isNull() ? "" : rtl::FormatDateTime("yyyy-mm-dd", d)) + "</" + tag + ">";
    };
    auto numero = [](const char* tag, const std::string& v) { return std::string("<") + tag + ">" + EscaparTags(v) + "</" + tag + ">"; };
    std::string selecao;
    // 1.01 sends both note numbers, even when empty, and adds each date that is given. 1.00 takes
    // one criterion: the numbers if both are filled, else the dates. With just the first number
    // given, 1.00 queries by date.
    if (ConfigGeral().Versao == ve101) {
      selecao = numero("notaInicial", i.NumeroIniNFSe) + numero("notaFinal", i.NumeroFinNFSe);
      if (!i.DataInicial.isNull()) selecao += data("emissaoInicial", i.DataInicial);
      if (!i.DataFinal.isNull()) selecao += data("emissaoFinal", i.DataFinal);
    } else if (!i.NumeroIniNFSe.empty() && !i.NumeroFinNFSe.empty()) {
      selecao = numero("notaInicial", i.NumeroIniNFSe) + numero("notaFinal", i.NumeroFinNFSe);
    } else {
      selecao = data("emissaoInicial", i.DataInicial) + data("emissaoFinal", i.DataFinal);
    }
    // The series narrows the selection in either version, and comes after the numbers and dates.
    if (!i.SerieNFSe.empty()) selecao += numero("serieNotaFiscal", i.SerieNFSe);
    r.ArquivoEnvio = "<" + Raiz("pedidoLoteNFSe") + ">" + Cnpj() + selecao + "</pedidoLoteNFSe>";
  }
  void TratarRetornoConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override { GuardarNotas(r); }

  void PrepararConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r) override {
    // The key is the whole criterion here, so the query stops without it.
    if (r.InfConsultaNFSe.ChaveNFSe.empty()) return Erro(r, "X118", "Chave da NFSe não informada.");
    r.Metodo = tmConsultarNFSePorChave;
    r.ArquivoEnvio = "<" + Raiz("pedidoNFSe") + ">" + Cnpj() + "<chvAcessoNFS-e>" + EscaparTags(r.InfConsultaNFSe.ChaveNFSe) +
                     "</chvAcessoNFS-e></pedidoNFSe>";
  }
  void TratarRetornoConsultaNFSeporChave(TNFSeConsultaNFSeResponse& r) override { GuardarNotas(r); }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    // Checked one at a time: with both key and code missing, just the missing key is reported.
    if (i.ChaveNFSe.empty()) return Erro(r, "X118", "Chave da NFSe não informada.");
    if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado.");
    // The motivo element carries the cancellation code, not a free text.
    r.ArquivoEnvio = "<" + Raiz("pedCancelaNFSe") + ">" + Cnpj() + "<chvAcessoNFS-e>" + EscaparTags(i.ChaveNFSe) +
                     "</chvAcessoNFS-e><motivo>" + EscaparTags(i.CodCancelamento) + "</motivo></pedCancelaNFSe>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    LerMensagens(raiz, r);
    r.DataCanc = xml::DataHora(raiz, "dhRecbto");
    r.Protocolo = xml::Texto(raiz, "nProt");
    r.Situacao = xml::Texto(raiz, "sit");
    // Situation "100" is the one given a description; for others the caller has the code as
    // returned.
    if (r.Situacao == "100") r.DescSituacao = "NFS-e Cancelada";
    // An answer with neither a reason nor a situation says nothing about the cancellation, so it
    // is turned into an error.
    if (r.Erros.Count() == 0 && r.Situacao.empty()) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  // On a blank answer it records X201 and returns null, so callers simply return. Otherwise the
  // caller owns the document and must keep it alive while using its nodes: the root and the
  // pointers from Notas refer into it.
  static std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    return std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
  }

  // The notes of an answer: its NFS-e children, else its NFSe children.
  static std::vector<const _xmlNode*> Notas(const _xmlNode* raiz) {
    std::vector<const _xmlNode*> notas;
    for (const char* nome : {"NFS-e", "NFSe"}) {
      for (const xmlNode* c = raiz->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == nome) notas.push_back(c);
      // The second name is tried just when the first found nothing, so an answer holding both
      // kinds yields the NFS-e ones alone.
      if (!notas.empty()) break;
    }
    return notas;
  }

  // Every "mot" of the node's "motivos" (or of the node): an alert after a note in situation
  // 100, else an error.
  void LerMensagens(const _xmlNode* no, TNFSeWebserviceResponse& r) {
    const auto* lista = xml::Filho(no, "motivos");
    // Without a motivos group, the mot elements are looked for directly under the node.
    if (!lista) lista = no;
    for (const xmlNode* c = lista->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "mot") continue;
      // The reason may sit in a mot nested inside this one; failing that, the element's own text
      // is used. Blank reasons are skipped, so they do not turn a good answer into a failure.
      std::string texto = xml::Texto(c, "mot");
      if (texto.empty()) texto = rtl::Trim(fiscal::TextoDe(c));
      if (texto.empty()) continue;
      auto& e = situacao_ == "100" ? r.Alertas.New() : r.Erros.New();
      e.Descricao = texto;
    }
  }

  // Each returned note stored into the note of its number, or as a new note.
  void GuardarNotas(TNFSeConsultaNFSeResponse& r) {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    LerMensagens(raiz, r);
    r.Sucesso = r.Erros.Count() == 0;
    const auto notas = Notas(raiz);
    if (notas.empty()) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      // Repeats the false result for an answer without errors, where Sucesso was set to true above
      // before the notes were counted.
      r.Sucesso = false;
      return;
    }
    for (const auto* nota : notas) {
      const auto* inf = xml::Filho(nota, "infNFSe");
      const auto* id = inf ? xml::Filho(inf, "Id") : nullptr;
      // A note without infNFSe or Id ends the loop: the notes before it stay stored, and those
      // after it are not read.
      if (!id) break;
      const std::string numero = xml::Texto(id, "nNFS-e");
      auto* n = CarregarXmlNfse(Owner().NotasFiscais().FindByNFSe(numero), fiscal::XmlDe(nota));
      SalvarXmlNfse(*n);
    }
  }

  std::string situacao_;  // the situation of the note the lot query read last
};

// Adds signatures and the note version to the 1.00 provider; the requests, the reading of answers
// and the service client are inherited.
class TRUDaNFSeProviderInfisc101 : public TRUDaNFSeProviderInfisc {
 public:
  using TRUDaNFSeProviderInfisc::TRUDaNFSeProviderInfisc;
  void Configuracao() override {
    TRUDaNFSeProviderInfisc::Configuracao();
    auto& a = ConfigAssinar();
    a.LoteRps = a.ConsultarLote = a.ConsultarNFSePorFaixa = a.ConsultarNFSePorChave = a.CancelarNFSe = true;
    a.IncluirURI = false;
    // Just the version inside the note changes; the request roots keep the "1.0" set by the base.
    ConfigWebServices().VersaoDados = "1.1";
    auto& m = ConfigMsgDados();
    // The pairs hold pointers into ConfigMsgDados, so the loop writes the configuration itself.
    // Each name must equal the root that the matching request method passes to Raiz, since it
    // names the element of the message.
    for (const auto& [elemento, nome] : {std::pair{&m.LoteRps, "envioLote"}, std::pair{&m.ConsultarLote, "pedidoStatusLote"},
                                         std::pair{&m.ConsultarNFSePorFaixa, "pedidoLoteNFSe"},
                                         std::pair{&m.ConsultarNFSePorChave, "pedidoNFSe"},
                                         std::pair{&m.CancelarNFSe, "pedCancelaNFSe"}})
      elemento->InfElemento = elemento->DocElemento = nome;
  }

 protected:
  // The 1.01 writer; reading needs no counterpart, as TNFSeR_Infisc handles both versions.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Infisc101>(*this); }
};

class TNFSeW_Infisc201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrCodigoPaisTomador = 1;
    // The opposite of the 2.03 writer, in line with this version's messages having no namespace.
    GerarNSRps = false;
  }
  // "rps" and the number and series as they stand.
  void DefinirIDRps() override { NFSe->InfID.ID = "rps" + NFSe->IdentificacaoRps.Numero + NFSe->IdentificacaoRps.Serie; }
};

class TNFSeW_Infisc203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    GerarNSRps = true;
  }
};

// The ABRASF operations under Infisc's element names, the header and the message as they
// stand, no action; the answer element found under the root, its escaped parts decoded,
// its line breaks taken out and the element tags the service leaves broken mended.
class TRUDaNFSeXWebserviceInfisc : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceInfisc(TRUDaNFSeX& o, TMetodo m, std::string url) : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    // Starts from the common ABRASF table and changes what differs here. Each name in it must also
    // be in RespostasAbrasfV2(), where at() throws for an unknown one.
    for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
      auto& op = Operacoes[nome];
      // The query by range is the one operation whose element name does not follow the common
      // table.
      op.elemento = nome == "ConsultarNFSePorFaixa" ? "ConsultarNfseFaixa" : operacao;
      op.cabecalho = "nfseCabecMsg";
      op.entrada = "nfseDadosMsg";
      // Header and message go in as markup instead of escaped text.
      op.cabecalhoComoEsta = op.entradaComoEsta = true;
      op.respostas = {RespostasAbrasfV2().at(nome)};
      op.namespaces = {std::string("xmlns=\"") + kRaizAcoesAbrasf + "\""};
    }
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Works from the inside out: the body's content, then its entities decoded, then the XML
    // declaration removed. An inner document's declaration is escaped until the decoding, so
    // removing it earlier would miss it. This replaces the base treatment and does not call it.
    std::string t = LimparQuebras(TirarDeclaracaoXml(DecodificarEntidades(ExtrairConteudoBody(xml))));
    // This piece of message text would otherwise open a Signature element that nothing closes, and
    // the answer could not be parsed.
    TrocarTodas(t, "<Signature>)", "[Signature])");
    for (const char* r : {"ConsultarNfseFaixa", "ConsultarNfseServicoTomado"})
      TrocarTodas(t, std::string("<") + r + "Resposta></" + r + "Response>",
                  std::string("</") + r + "Resposta></" + r + "Response>");
    return t;
  }
};

// The base of both ABRASF versions: 2.03 inherits its service client and its signature list, but
// sets up the rest for itself.
class TRUDaNFSeProviderInfisc201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    Assinaturas();
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    SetXmlNameSpace("");
    // The header is written out here with its version, so it must be kept in step with VersaoDados
    // above.
    ConfigMsgDados().DadosCabecalho = "<cabecalho versao=\"2.01\"><versaoDados>2.01</versaoDados></cabecalho>";
    // No published schema takes the layout in no namespace.
    ConfigSchemas().Validar = false;
  }

 protected:
  // Kept apart from Configuracao so that 2.03 can use the same list without taking over the 2.01
  // settings.
  void Assinaturas() {
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSePorFaixa = a.ConsultarNFSeServicoPrestado =
        a.ConsultarNFSeServicoTomado = a.CancelarNFSe = true;
  }
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Infisc201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceInfisc>(Owner(), metodo, GetWebServiceURL(metodo));
  }
};

class TRUDaNFSeProviderInfisc203 : public TRUDaNFSeProviderInfisc201 {
 public:
  using TRUDaNFSeProviderInfisc201::TRUDaNFSeProviderInfisc201;
  void Configuracao() override {
    // Goes straight to the ABRASF base and skips the 2.01 setup, with its namespace and fixed
    // header. What both versions need, the signatures and the disabled validation, therefore has
    // to be repeated here.
    TRUDaNFSeProviderABRASFv2::Configuracao();
    Assinaturas();
    ConfigAssinar().RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    SetXmlNameSpace(kRaizAcoesAbrasf);
    // Called after the version and the namespace have been set for 2.03.
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    // No published schema takes the layout in the service's namespace.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Infisc203>(*this); }
};

}  // namespace

// One provider class per layout version under the same provider id, so the configured version
// picks the class. The calls are chained with &&: a registration that returns false stops those
// after it, and the result is true when all four succeed.
NFSE_PROVEDOR(Infisc) {
  return RegistrarProvider<TRUDaNFSeProviderInfisc>(proInfisc, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderInfisc101>(proInfisc, {ve101}) &&
         RegistrarProvider<TRUDaNFSeProviderInfisc201>(proInfisc, {ve201}) &&
         RegistrarProvider<TRUDaNFSeProviderInfisc203>(proInfisc, {ve203});
}

}  // namespace nfse
