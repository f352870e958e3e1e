/*
 * Reads the RPS and the returned NFS-e of the ISSDSF layout, plus the Siat variant of the note,
 * into the reader's record. Tem selects a group and the Campos helper reads from the group
 * selected last, while items and deductions are collected from the whole document. Operation and
 * taxation letters are read in upper case and decide the nature of the operation, after which
 * LerLetras applies what the taxation letter adds. The service total is the sum of the items, so
 * net amount and tax base are worked out last. Municipalities arrive as SIAFI codes and are stored
 * as IBGE codes.
 */
#include "nfse/legado/layouts/pnfsNFSeR_ISSDSF.h"

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using fiscal::SomenteNumeros;
using fiscal::UpperAscii;

// A SIAFI code element: empty keeps `destino`; digits go through the SIAFI table; anything
// else is an error naming the element.
bool LerMunicipio(Campos& c, std::string_view tag, std::string& destino) {
  const std::string siafi = c.Texto(tag);
  // False means the element was empty or absent, and each caller decides what that means:
  // LerRPS_ISSDSF makes it an error for CodCidade, and LerNFSe then leaves the taker's city name
  // and state alone.
  if (siafi.empty()) return false;
  if (!fiscal::SoDigitos(siafi))
    throw fiscal::ERUDaException("Tag <" + std::string(tag) + "> com número inválido: " + siafi);
  destino = CodSIAFIToCodIBGE(siafi);
  return true;
}

// Only the letter R, in either case, means retained; an empty or different text is normal
// collection.
TnfseSituacaoTributaria Recolhimento(const std::string& letra) {
  return UpperAscii(letra) == "R" ? stRetencao : stNormal;
}

// The operation and taxation letters into the record, and what the taxation letter also
// says (the nature of the operation each reader chooses before).
void LerLetras(TNFSe& n, const std::string& operacao, const std::string& tributacao) {
  // Expects both letters already in upper case, since the comparisons below are exact.
  bool ok = false;
  n.Servico.Operacao = StrToOperacao(ok, operacao);
  n.Servico.Tributacao = StrToTributacao(ok, tributacao);
  // K replaces the nature chosen by the caller, so this function has to run after that choice.
  // With operation A and taxation K, for example, the result is no5.
  if (tributacao == "K") n.NaturezaOperacao = no5;
  // This flag and the two fields below are written in both directions, so a value the record held
  // before is replaced even when the letter says nothing special.
  n.OptanteSimplesNacional = tributacao == "H" ? snSim : snNao;
  n.RegimeEspecialTributacao = tributacao == "M" ? retMicroempresarioIndividual : retNenhum;
  n.DeducaoMateriais = operacao == "B" ? snSim : snNao;
}

// Reads the five federal amounts and their rates from the current group for both readers. The
// rates are kept as exact decimals, unlike the ISS rate, which the readers take as a
// floating-point number.
void LerValoresEAliquotas(Campos& c, TValores& v) {
  v.ValorPis = c.Valor("ValorPIS");
  v.ValorCofins = c.Valor("ValorCOFINS");
  v.ValorInss = c.Valor("ValorINSS");
  v.ValorIr = c.Valor("ValorIR");
  v.ValorCsll = c.Valor("ValorCSLL");
  v.AliquotaPis = c.Valor("AliquotaPIS");
  v.AliquotaCofins = c.Valor("AliquotaCOFINS");
  v.AliquotaInss = c.Valor("AliquotaINSS");
  v.AliquotaIr = c.Valor("AliquotaIR");
  v.AliquotaCsll = c.Valor("AliquotaCSLL");
}

// Joins area code and number with no separator: "11" and "33334444" give "1133334444". If either
// part is empty, the other stands alone.
std::string Telefone(Campos& c, std::string_view ddd, std::string_view numero) {
  return c.Texto(ddd) + c.Texto(numero);
}

// Every Item of the document, in order, appended and summed into ValorServicos.
void LerItens(TNFSeR& r, Campos& c) {
  auto& L = r.Leitor;
  const fiscal::TGrupoXml documento = L.Documento();
  for (int i = 1;; ++i) {
    // Item i is counted from the start of the document, so the search level is reset on each turn.
    // The first index that finds nothing ends the loop.
    L.FNivel[0] = documento;
    if (L.rExtrai(1, "Item", i).empty()) break;
    auto& item = r.NFSe.Servico.ItemServico.New();
    item.Descricao = c.Texto("DiscriminacaoServico");
    item.Quantidade = c.Valor("Quantidade");
    item.ValorUnitario = c.Valor("ValorUnitario");
    item.ValorTotal = c.Valor("ValorTotal");
    item.Tributavel = UpperAscii(c.Texto("Tributavel")) == "S" ? snSim : snNao;
    // The sum starts from what the record already holds in ValorServicos, so the reader expects a
    // record where it is still zero. Items of 600 and 400 then give 1000.
    r.NFSe.Servico.Valores.ValorServicos = r.NFSe.Servico.Valores.ValorServicos + item.ValorTotal;
  }
  L.FNivel[0] = documento;
}

// Every Deducao of the document, in order. Besides the texts a municipality answers, the
// two this system's writer sends ("Despesas com Subempreitada", "Deducao de Valor") read
// back as what they say.
void LerDeducoes(TNFSeR& r, Campos& c) {
  auto& L = r.Leitor;
  const fiscal::TGrupoXml documento = L.Documento();
  for (int i = 1;; ++i) {
    L.FNivel[0] = documento;
    if (L.rExtrai(1, "Deducao", i).empty()) break;
    auto& d = r.NFSe.Servico.Deducao.New();
    const std::string por = c.Texto("DeducaoPor");
    // This text and the deduction type below are compared exactly, including case; an unknown text
    // gives the "none" value and the entry is still kept.
    d.DeducaoPor = por == "Percentual" ? dpPercentual : por == "Valor" ? dpValor : dpNenhum;
    const std::string tipo = c.Texto("TipoDeducao");
    d.TipoDeducao = tipo == "Despesas com Materiais"                                      ? tdMateriais
                    : tipo == "Despesas com Sub-empreitada" || tipo == "Despesas com Subempreitada" ? tdSubEmpreitada
                    : tipo == "Deducao de Valor"                                          ? tdValor
                                                                                          : tdNenhum;
    d.CpfCnpjReferencia = c.Texto("CPFCNPJReferencia");
    d.NumeroNFReferencia = c.Texto("NumeroNFReferencia");
    d.ValorTotalReferencia = c.Valor("ValorTotalReferencia");
    d.PercentualDeduzir = c.Valor("PercentualDeduzir");
    d.ValorDeduzir = c.Valor("ValorDeduzir");
  }
  L.FNivel[0] = documento;
}

// Searches from the whole document and, when the group is found, leaves it selected for the field
// reads that follow. It is more than a test: calling it between two reads changes where the second
// one looks.
bool Tem(TNFSeR& r, std::string_view tag) {
  r.Leitor.FNivel[0] = r.Leitor.Documento();
  return !r.Leitor.rExtrai(1, tag).empty();
}

// The taker's fields both readers read alike (the current group).
void LerTomador(Campos& c, TDadosTomador& t) {
  // City, state, postal code and telephone are left to the callers, which read them from the same
  // group.
  t.RazaoSocial = c.Texto("RazaoSocialTomador");
  auto& e = t.Endereco;
  e.TipoLogradouro = c.Texto("TipoLogradouroTomador");
  e.Endereco = c.Texto("LogradouroTomador");
  e.Numero = c.Texto("NumeroEnderecoTomador");
  e.Complemento = c.Texto("ComplementoEnderecoTomador");
  e.TipoBairro = c.Texto("TipoBairroTomador");
  e.Bairro = c.Texto("BairroTomador");
  t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("InscricaoMunicipalTomador");
  t.IdentificacaoTomador.CpfCnpj = c.Texto("CPFCNPJTomador");
  t.Contato.Email = c.Texto("EmailTomador");
}

}  // namespace

// Reads the header, then the RPS, then the items, and derives net amount and base from the item
// total. The version is forced to ve100 whatever the caller had set.
bool LerRPS_ISSDSF(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  r.VersaoNFSe = ve100;
  if (Tem(r, "Cabecalho")) {
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = c.Texto("CPFCNPJRemetente");
    n.Prestador.Cnpj = n.PrestadorServico.IdentificacaoPrestador.Cnpj;
    n.PrestadorServico.RazaoSocial = c.Texto("RazaoSocialRemetente");
    // The header as a whole may be absent, but once it is there its city code is required: an
    // empty one stops the reading here, and one that is not made of digits stops it inside
    // LerMunicipio.
    if (!LerMunicipio(c, "CodCidade", n.PrestadorServico.Endereco.CodigoMunicipio))
      throw fiscal::ERUDaException("Tag <CodCidade> com número inválido: ");
  }
  // A document with a header but no RPS is accepted, and the totals at the end are then not
  // computed.
  if (!Tem(r, "RPS")) return true;
  const fiscal::TGrupoXml rps = L.Grupo;
  n.DataEmissaoRps = c.Data("DataEmissaoRPS");
  n.Status = UpperAscii(c.Texto("Status")) == "C" ? srCancelado : srNormal;
  n.IdentificacaoRps.Numero = c.Texto("NumeroRPS");
  n.IdentificacaoRps.Serie = c.Texto("SerieRPS");
  n.IdentificacaoRps.Tipo = trRPS;
  n.InfID.ID = SomenteNumeros(n.IdentificacaoRps.Numero);
  n.SeriePrestacao = c.Texto("SeriePrestacao");
  n.Prestador.InscricaoMunicipal = c.Texto("InscricaoMunicipalPrestador");
  n.PrestadorServico.Contato.Telefone = Telefone(c, "DDDPrestador", "TelefonePrestador");
  auto& t = n.Tomador;
  LerTomador(c, t);
  LerMunicipio(c, "CidadeTomador", t.Endereco.CodigoMunicipio);
  t.Endereco.xMunicipio = c.Texto("CidadeTomadorDescricao");
  t.Endereco.UF = c.Texto("Uf");
  t.Endereco.CEP = c.Texto("CEPTomador");
  t.IdentificacaoTomador.DocTomadorEstrangeiro = c.Texto("DocTomadorEstrangeiro");
  t.Contato.Telefone = Telefone(c, "DDDTomador", "TelefoneTomador");
  auto& s = n.Servico;
  s.CodigoCnae = c.Texto("CodigoAtividade");
  s.Valores.Aliquota = c.Real("AliquotaAtividade");
  const std::string recolhimento = UpperAscii(c.Texto("TipoRecolhimento"));
  s.Valores.IssRetido = Recolhimento(recolhimento);
  LerMunicipio(c, "MunicipioPrestacao", s.CodigoMunicipio);
  const std::string operacao = UpperAscii(c.Texto("Operacao"));
  const std::string tributacao = UpperAscii(c.Texto("Tributacao"));
  n.TipoRecolhimento = recolhimento;
  // For A and B the taxation letter decides: G gives no2, T gives no1, and N gives no7 with
  // operation A only. Combinations with no branch keep the nature the record already had, unless
  // LerLetras replaces it.
  if (operacao == "A" || operacao == "B") {
    if (operacao == "A" && tributacao == "N")
      n.NaturezaOperacao = no7;
    else if (tributacao == "G")
      n.NaturezaOperacao = no2;
    else if (tributacao == "T")
      n.NaturezaOperacao = no1;
  } else if (operacao == "C" && tributacao == "C") {
    n.NaturezaOperacao = no3;
  } else if (operacao == "C" && tributacao == "F") {
    n.NaturezaOperacao = no4;
  }
  LerLetras(n, operacao, tributacao);
  LerValoresEAliquotas(c, s.Valores);
  n.OutrasInformacoes = c.Texto("DescricaoRPS");
  n.MotivoCancelamento = c.Texto("MotCancelamento");
  n.IntermediarioServico.CpfCnpj = c.Texto("CPFCNPJIntermediario");
  L.Grupo = rps;
  if (Tem(r, "Itens")) LerItens(r, c);
  auto& v = s.Valores;
  // Needs the item total from LerItens. Deductions, discounts and retained ISS are not read in
  // this function, so the record's own values count: items of 1000 with deductions of 100 give
  // 900, which is also the base. The federal taxes are not subtracted here, whereas LerNFSe does
  // subtract them.
  v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado +
                                          v.ValorIssRetido);
  v.BaseCalculo = v.ValorLiquidoNfse;
  return true;
}

namespace {

// Shared reader for both notes. With `siat` true the ISS is not calculated from the rate, and the
// tax base equals the net amount. The totals at the end run even if none of the expected groups
// was found.
bool LerNFSe(TNFSeR& r, bool siat) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  auto& s = n.Servico;
  auto& v = s.Valores;
  if (Tem(r, "Notas") || Tem(r, "Nota") || Tem(r, "ConsultaNFSe")) {
    // The tests above left one group selected; fields are now read from the whole document
    // instead, so it does not matter which of the three was found.
    L.Grupo = L.Documento();
    r.VersaoNFSe = ve100;
    n.Numero = c.Texto("NumeroNota");
    // The number and the verification code each have a second element name, tried only when the
    // first is empty.
    if (n.Numero.empty()) n.Numero = c.Texto("NumeroNFe");
    n.NumeroLote = c.Texto("NumeroLote");
    n.CodigoVerificacao = c.Texto("CodigoVerificacao");
    if (n.CodigoVerificacao.empty()) n.CodigoVerificacao = c.Texto("CodigoVerificao");
    n.DataEmissaoRps = c.Data("DataEmissaoRPS");
    // The period comes from the RPS date, not the processing date: March 2024 gives "202403".
    if (!n.DataEmissaoRps.isNull()) n.Competencia = rtl::FormatDateTime("yyyymm", n.DataEmissaoRps.date);
    n.DataEmissao = c.Data("DataProcessamento");
    // Without a processing date the note takes the RPS date, which must therefore be read first.
    if (n.DataEmissao.isNull()) n.DataEmissao = n.DataEmissaoRps;
    n.Status = UpperAscii(c.Texto("SituacaoRPS")) == "C" ? srCancelado : srNormal;
    n.IdentificacaoRps.Numero = c.Texto("NumeroRPS");
    n.IdentificacaoRps.Serie = c.Texto("SerieRPS");
    n.IdentificacaoRps.Tipo = trRPS;
    if (n.InfID.ID.empty()) n.InfID.ID = SomenteNumeros(n.IdentificacaoRps.Numero);
    n.SeriePrestacao = c.Texto("SeriePrestacao");

    auto& t = n.Tomador;
    LerTomador(c, t);
    if (LerMunicipio(c, "CidadeTomador", t.Endereco.CodigoMunicipio)) {
      const int codigo = ComoInteiro(t.Endereco.CodigoMunicipio);
      t.Endereco.xMunicipio = codigo > 0 ? CodIBGEToCidade(codigo) : std::string();
      // The first two of the seven digits of an IBGE municipality code are the state, so 3550308 /
      // 100000 gives 35. When the table yields no positive code, name and state are both emptied.
      t.Endereco.UF = codigo > 0 ? fiscal::SiglaUFDoCodigo(codigo / 100000) : std::string();
    }
    t.Endereco.CEP = c.Texto("CEPTomador");

    s.CodigoCnae = c.Texto("CodigoAtividade");
    v.Aliquota = c.Real("AliquotaAtividade");
    const std::string recolhimento = UpperAscii(c.Texto("TipoRecolhimento"));
    v.IssRetido = Recolhimento(recolhimento);
    LerMunicipio(c, "MunicipioPrestacao", s.CodigoMunicipio);
    const std::string operacao = UpperAscii(c.Texto("Operacao"));
    const std::string tributacao = UpperAscii(c.Texto("Tributacao"));
    n.TipoRecolhimento = recolhimento;
    // For A and B the place of service is compared with the provider's municipality: equal gives
    // no1, different gives no2. The service code was read just above, while the provider's is not
    // read here and must already be in the record; two empty codes count as equal.
    if (operacao == "A" || operacao == "B")
      n.NaturezaOperacao = s.CodigoMunicipio == n.PrestadorServico.Endereco.CodigoMunicipio ? no1 : no2;
    else if (operacao == "C" && tributacao == "C")
      n.NaturezaOperacao = no3;
    else if (operacao == "C" && tributacao == "F")
      n.NaturezaOperacao = no4;
    LerLetras(n, operacao, tributacao);

    LerValoresEAliquotas(c, v);
    n.OutrasInformacoes.clear();
    // DescricaoRPS is stored as the service description here, while LerRPS_ISSDSF stores the same
    // element in OutrasInformacoes, which this reader empties.
    s.Discriminacao = c.Texto("DescricaoRPS");
    s.CodigoTributacaoMunicipio = c.Texto("CodigoAtividade");
    n.PrestadorServico.Contato.Telefone = Telefone(c, "DDDPrestador", "TelefonePrestador");
    t.Contato.Telefone = Telefone(c, "DDDTomador", "TelefoneTomador");
    n.MotivoCancelamento = c.Texto("MotCancelamento");
    n.IntermediarioServico.CpfCnpj = c.Texto("CPFCNPJIntermediario");

    // These searches move the current group, so they come after all the single fields have been
    // read.
    if (Tem(r, "Deducoes")) LerDeducoes(r, c);
    if (Tem(r, "Itens")) LerItens(r, c);
  }
  // If either ISS amount is zero and there is a rate, the ISS is worked out from the item total:
  // 1000 at a rate of 5 gives 50. ValorIss is then replaced even if it held a value, and the
  // retained amount is set only when the collection letter was R.
  if (!siat && (v.ValorIssRetido.isZero() || v.ValorIss.isZero()) && v.Aliquota > 0) {
    const Decimal iss = v.ValorServicos.percent(Decimal::fromDouble(v.Aliquota), 4);
    if (v.IssRetido == stRetencao) v.ValorIssRetido = iss;
    v.ValorIss = iss;
  }
  // Comes after the ISS step because the retained amount is one of the deductions. Services of
  // 1000 with PIS of 10 and COFINS of 30, and nothing else, leave 960.
  v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll +
                                          v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado +
                                          v.ValorIssRetido);
  // In that same case the Siat base is 960, while the other layout keeps 1000, since federal taxes
  // do not reduce its base.
  v.BaseCalculo = siat ? v.ValorLiquidoNfse : v.ValorServicos - (v.ValorDeducoes + v.DescontoIncondicionado);
  return true;
}

}  // namespace

bool LerNFSe_ISSDSF(TNFSeR& r) { return LerNFSe(r, false); }
bool LerNFSe_Siat(TNFSeR& r) { return LerNFSe(r, true); }

}  // namespace nfse::legado
