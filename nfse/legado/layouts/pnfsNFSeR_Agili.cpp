/*
 * Fills the reader's NFSe record from an Agili document, either an RPS or a returned NFS-e.
 * Reading works like a cursor: Grupo selects a group, and the Campos helper then takes elements
 * from the group selected last, so the order of the selections matters. The service items are read
 * before the body of the declaration, because its activity and service codes come from them. The
 * item and code helpers move the cursor, so both readers select the declaration again after
 * calling them. VersaoNFSe equal to ve100 switches both the element names and the code tables
 * used.
 */
#include "nfse/legado/layouts/pnfsNFSeR_Agili.h"

#include <cstdio>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using fiscal::SomenteNumeros;
using fiscal::UpperAscii;

// The layout's own code tables; a text not listed gives the first value.
TnfseSimNao SimNao(const std::string& t) { return t == "0" ? snNao : snSim; }

// Turns the negative RPS type codes of version 1.00 into the enum; LerRpsInterno uses it for that
// version only and StrToTipoRPS for the others. An unlisted or empty code reads as an ordinary
// RPS.
TnfseTipoRPS TipoRPS(const std::string& t) {
  if (t == "-4") return trNFConjugada;
  if (t == "-5") return trCupom;
  return trRPS;
}

// Used through LerCodigosV1 for version 1.00; the codes "-1" and "-3" have no case here, so they
// give retNenhum like an empty text.
TnfseRegimeEspecialTributacao Regime(const std::string& t) {
  if (t == "-2") return retEstimativa;
  if (t == "-4") return retCooperativa;
  if (t == "-5") return retMicroempresarioIndividual;
  if (t == "-6") return retMicroempresarioEmpresaPP;
  return retNenhum;
}

// The digit after the minus sign is used as the position in the enum: "-1" gives position 0 and
// "-3" position 2. This depends on the order in which TnfseExigibilidadeISS declares its values,
// so reordering that enum would change what is read here.
TnfseExigibilidadeISS Exigibilidade(const std::string& t) {
  // -1 .. -7; -8 is not among the codes read
  if (t.size() == 2 && t[0] == '-' && t[1] >= '1' && t[1] <= '7') return static_cast<TnfseExigibilidadeISS>(t[1] - '1');
  return exiExigivel;
}

// An unlisted or empty code makes the taker responsible for the retention.
TnfseResponsavelRetencao Responsavel(const std::string& t) {
  if (t == "-2") return rtIntermediario;
  if (t == "-3") return rtPrestador;
  return ptTomador;
}

// 1.07 is 01.07, 14 is 14.01, an empty code 00.01.
std::string CodigoItem(const std::string& codigo) {
  const std::string d = SomenteNumeros(codigo);
  // At most nine digits are converted, so a long text cannot make stoll overflow.
  long long n = d.empty() ? 0 : std::stoll(d.substr(0, 9));
  // A number below 100 is taken as an item with no subitem and gets subitem 01: "14" becomes 1401
  // and then "14.01", while "1.07" is already 107 and is only padded to "0107".
  if (n < 100) n = n * 100 + 1;
  char t[24];
  std::snprintf(t, sizeof t, "%04lld", n);
  std::string s = t;
  // The point goes after the second character. The format pads to four digits but does not cut
  // longer numbers, so "10701" would give "10.701".
  s.insert(2, ".");
  return s;
}

// Selects the given occurrence of a group and tells whether it was found with content. Level 1
// searches from the whole document again, whatever was selected before; a deeper level searches
// inside the group already held one level up. On success the group also becomes the one that later
// field reads use, so this is not a plain test.
bool Grupo(TNFSeR& r, int nivel, std::string_view tag, int item = 1) {
  if (nivel == 1) r.Leitor.FNivel[0] = r.Leitor.Documento();
  return !r.Leitor.rExtrai(nivel, tag, item).empty();
}

// The groups of the first version's codes, each anywhere in the document.
void LerCodigosV1(TNFSeR& r, Campos& c, bool comPais) {
  // Each group is selected from the document, so on return the cursor stands on one of these
  // groups or on a failed search. Callers must select the declaration again before reading its
  // fields. A group that is absent leaves its fields in the record as they were.
  auto& n = r.NFSe;
  if (Grupo(r, 1, "ResponsavelISSQN")) n.Servico.ResponsavelRetencao = Responsavel(c.Texto("Codigo"));
  if (Grupo(r, 1, "RegimeEspecialTributacao")) n.RegimeEspecialTributacao = Regime(c.Texto("Codigo"));
  if (Grupo(r, 1, "ExigibilidadeISSQN")) n.Servico.ExigibilidadeISS = Exigibilidade(c.Texto("Codigo"));
  if (Grupo(r, 1, "MunicipioIncidencia")) {
    n.Servico.MunicipioIncidencia = c.Inteiro("CodigoMunicipioIBGE");
    n.Servico.CodigoMunicipio = std::to_string(n.Servico.MunicipioIncidencia);
    // Only the RPS reader asks for the country to be set along with the municipality.
    if (comPais) n.Servico.CodigoPais = 1058;
  }
}

// What the declaration needs from its items: the activity code and service code of the last item
// read, and the sum of the ValorServico amounts. With no list the texts stay empty.
struct ItensLidos {
  std::string cnae, item116;
  Decimal soma;
};

// Appends each DadosServico of the list to the record's items without clearing those already
// there. With `normalizar` the item's own code is put in the 00.00 form, while the code handed
// back in ItensLidos stays as written in the document.
ItensLidos LerItens(TNFSeR& r, Campos& c, bool normalizar) {
  ItensLidos lidos;
  if (!Grupo(r, 1, "ListaServico")) return lidos;
  // The list is kept and put back before each search, so the i-th DadosServico is counted inside
  // ListaServico. The loop ends at the first index that finds nothing.
  const fiscal::TGrupoXml lista = r.Leitor.FNivel[1];
  for (int i = 1;; ++i) {
    r.Leitor.FNivel[1] = lista;
    if (r.Leitor.rExtrai(2, "DadosServico", i).empty()) break;
    auto& item = r.NFSe.Servico.ItemServico.New();
    item.Descricao = item.Discriminacao = c.Texto("Discriminacao");
    item.ValorServicos = c.Valor("ValorServico");
    item.DescontoIncondicionado = c.Valor("ValorDesconto");
    item.Quantidade = c.Valor("Quantidade");
    // Overwritten on each turn, as is item116 below, so for a list with several services the last
    // one supplies the codes of the whole declaration.
    lidos.cnae = c.Texto("CodigoCnae");
    lidos.item116 = c.Texto("ItemLei116");
    item.CodLCServ = normalizar ? CodigoItem(lidos.item116) : lidos.item116;
    lidos.soma = lidos.soma + item.ValorServicos;
  }
  return lidos;
}

// Looks up the description from the digits of ItemListaServico, so that field must be set before
// the call. TabServicosExt chooses which of the two service tables answers.
void DescreverServico(TNFSeR& r) {
  auto& s = r.NFSe.Servico;
  const std::string d = SomenteNumeros(s.ItemListaServico);
  s.xItemListaServico = r.TabServicosExt ? ObterDescricaoServico(d) : CodigoToDesc(d);
}

// The taker of the declaration; `tagMunicipio` is where its municipality code is.
void LerTomador(TNFSeR& r, Campos& c, const char* tagMunicipio, bool inscricaoEstadual) {
  // Expects DadosTomador to be selected at level 2, because the two inner groups are searched at
  // level 3 below it.
  auto& n = r.NFSe;
  auto& t = n.Tomador;
  auto& e = t.Endereco;
  t.RazaoSocial = c.Texto("RazaoSocial");
  if (inscricaoEstadual) t.IdentificacaoTomador.InscricaoEstadual = c.Texto("InscricaoEstadual");
  e.TipoLogradouro = c.Texto("TipoLogradouro");
  e.Endereco = c.Texto("Logradouro");
  e.Numero = c.Texto("Numero");
  e.Complemento = c.Texto("Complemento");
  e.Bairro = c.Texto("Bairro");
  e.CodigoMunicipio = c.Texto(tagMunicipio);
  e.UF = c.Texto("Uf");
  e.CEP = c.Texto("Cep");
  // The code is completed before the city name is looked up from it, so the two steps must stay in
  // this order.
  CompletarCodigoMunicipio(e.CodigoMunicipio);
  // A taker without a state takes the one held for the provider. In LerNFSe_Agili this relies on
  // DadosPrestador having been read earlier.
  if (e.UF.empty()) e.UF = n.PrestadorServico.Endereco.UF;
  e.xMunicipio = CodIBGEToCidade(ComoInteiro(e.CodigoMunicipio));
  // IdentificacaoTomador and Contato are siblings inside DadosTomador, so the taker's group is
  // kept and put back before the second one is searched.
  const fiscal::TGrupoXml tomador = r.Leitor.FNivel[2];
  if (!r.Leitor.rExtrai(3, "IdentificacaoTomador").empty()) {
    t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    const std::string cpf = c.Texto("Cpf");
    // The CPF wins when present; the CNPJ is read only when the CPF is empty.
    t.IdentificacaoTomador.CpfCnpj = cpf.empty() ? c.Texto("Cnpj") : cpf;
  }
  r.Leitor.FNivel[2] = tomador;
  if (!r.Leitor.rExtrai(3, "Contato").empty()) {
    t.Contato.Telefone = c.Texto("Telefone");
    t.Contato.Email = c.Texto("Email");
  }
}

// The inner Rps of the declaration (the group at level 2).
void LerRpsInterno(TNFSeR& r, Campos& c, bool v1, bool soSemId) {
  // `soSemId` is true for an NFS-e: the note's own DataEmissao is then kept, and the ID is set
  // only if the record has none. For an RPS it is false, and both are taken from this group.
  auto& n = r.NFSe;
  n.DataEmissaoRps = fiscal::VarToDateTime(r.Leitor.rCampo(fiscal::tcDat, "DataEmissao"));
  if (!soSemId) n.DataEmissao = n.DataEmissaoRps;
  if (r.Leitor.rExtrai(3, "IdentificacaoRps").empty()) return;
  auto& id = n.IdentificacaoRps;
  id.Numero = c.Texto("Numero");
  id.Serie = c.Texto("Serie");
  bool ok = false;
  id.Tipo = v1 ? TipoRPS(c.Texto("Tipo")) : StrToTipoRPS(ok, c.Texto("Tipo"));
  // The ID is the digits of the number followed by the series: number "123" with series "A" gives
  // "123A".
  if (!soSemId || n.InfID.ID.empty()) n.InfID.ID = SomenteNumeros(id.Numero) + id.Serie;
}

}  // namespace

// Reads an RPS group by group in a fixed order: items, version 1.00 codes, declaration, provider
// and taker. It returns true even when groups are missing, and a missing group leaves the fields
// it would fill unchanged.
bool LerRPS_Agili(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& s = n.Servico;
  auto& v = s.Valores;
  Campos c{r};
  bool ok = false;
  const bool v1 = r.VersaoNFSe == ve100;
  const ItensLidos itens = LerItens(r, c, true);
  if (v1) LerCodigosV1(r, c, true);
  if (Grupo(r, 1, "InfDeclaracaoPrestacaoServico")) {
    n.OptanteSimplesNacional = SimNao(c.Texto("OptanteSimplesNacional"));
    if (!v1) {
      n.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, c.Texto("RegimeEspecialTributacao"));
      s.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
      s.ExigibilidadeISS = StrToExigibilidadeISS(ok, c.Texto("ExigibilidadeIss"));
      s.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
      s.CodigoMunicipio = c.Texto("MunicipioIncidencia");
    } else {
      n.NfseSubstituida = c.Texto("NfseSubstituida");
      n.IncentivadorCultural = SimNao(c.Texto("IncentivoFiscal"));
    }
    n.Producao = SimNao(c.Texto("Producao"));
    s.CodigoTributacaoMunicipio = c.Texto("CodigoAtividadeEconomica");
    // The activity code comes from the items in version 1.00 only; in other versions the field is
    // emptied, even if the record held a value.
    s.CodigoCnae = v1 ? itens.cnae : std::string();
    s.ItemListaServico = itens.item116;
    DescreverServico(r);
    s.NumeroProcesso = c.Texto(v1 ? "BeneficioProcesso" : "NumeroProcesso");
    v.ValorServicos = c.Valor("ValorServicos");
    v.DescontoIncondicionado = c.Valor("ValorDescontos");
    v.ValorPis = c.Valor("ValorPis");
    v.ValorCofins = c.Valor("ValorCofins");
    v.ValorInss = c.Valor("ValorInss");
    v.ValorIr = c.Valor(v1 ? "ValorIrrf" : "ValorIr");
    v.ValorCsll = c.Valor("ValorCsll");
    v.valorOutrasRetencoes = c.Valor("ValorOutrasRetencoes");
    v.BaseCalculo = c.Valor(v1 ? "ValorBaseCalculoISSQN" : "ValorBaseCalculoIss");
    v.Aliquota = c.Real(v1 ? "AliquotaISSQN" : "Aliquota");
    v.ValorIss = c.Valor(v1 ? "ValorISSQNCalculado" : "ValorIss");
    // The retained amount is either the whole ISS or zero, so ValorIss has to be read before this
    // line.
    v.ValorIssRetido = SimNao(c.Texto(v1 ? "ISSQNRetido" : "IssRetido")) == snSim ? v.ValorIss : Decimal{};
    v.ValorLiquidoNfse = c.Valor("ValorLiquido");
    if (v1) n.OutrasInformacoes = c.Texto("Observacao");
    const fiscal::TGrupoXml declaracao = r.Leitor.FNivel[1];
    if (Grupo(r, 2, "Rps")) LerRpsInterno(r, c, v1, false);
    r.Leitor.FNivel[1] = declaracao;
  }
  if (Grupo(r, 1, "IdentificacaoPrestador")) {
    // The provider's identification is held twice in the record, and each value is written to both
    // places so that they agree.
    auto& id = n.PrestadorServico.IdentificacaoPrestador;
    n.Prestador.InscricaoMunicipal = id.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    n.Prestador.ChaveAcesso = id.ChaveAcesso = c.Texto("ChaveDigital");
    n.Prestador.Cnpj = id.Cnpj = c.Texto("Cnpj");
  }
  // The provider search above replaced the level 1 group, so the declaration is selected again
  // before the taker is searched inside it.
  if (Grupo(r, 1, "InfDeclaracaoPrestacaoServico") && Grupo(r, 2, "DadosTomador"))
    LerTomador(r, c, "CodigoMunicipioIBGE", true);
  return true;
}

// Reads a returned note. The declaration is visited twice: first only for the total that the item
// amounts are compared with, later for all its other fields, after the note, provider and code
// groups have moved the cursor.
bool LerNFSe_Agili(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& s = n.Servico;
  auto& v = s.Valores;
  auto& L = r.Leitor;
  Campos c{r};
  bool ok = false;
  const bool v1 = r.VersaoNFSe == ve100;
  // The declaration may come under either of two element names; the first one found is left
  // selected.
  const auto declaracao = [&] {
    return Grupo(r, 1, "InfDeclaracaoPrestacaoServico") || Grupo(r, 1, "DeclaracaoPrestacaoServico");
  };
  if (declaracao()) v.ValorServicos = c.Valor("ValorServicos");
  const ItensLidos itens = LerItens(r, c, false);
  for (auto& item : s.ItemServico) {
    // ValorServico may be a line total or a unit price, and the sum decides. One item of 100 with
    // quantity 4 in a declaration of 100 is a total, so the unit price is 25; in a declaration of
    // 400 it is a unit price, so the total is 400.
    if (itens.soma == v.ValorServicos) {
      item.ValorTotal = item.ValorServicos;
      // A zero quantity gives a zero unit price instead of a division by zero.
      item.ValorUnitario = item.Quantidade.isZero() ? Decimal{} : item.ValorServicos.dividedBy(item.Quantidade, 4);
    } else {
      item.ValorUnitario = item.ValorServicos;
      item.ValorTotal = item.ValorUnitario.times(item.Quantidade, 4);
    }
  }
  if (Grupo(r, 1, "Nfse")) {
    n.Numero = c.Texto("Numero");
    n.CodigoVerificacao = c.Texto("CodigoAutenticidade");
    n.DataEmissao = c.Data("DataEmissao");
    // In version 1.00 these two fields are read from the declaration further down.
    if (r.VersaoNFSe == ve200) {
      n.NfseSubstituida = c.Texto("NfseSubstituida");
      n.OutrasInformacoes = c.Texto("Observacao");
    }
  }
  if (Grupo(r, 1, "SituacaoNfse")) {
    n.Situacao = c.Texto("Codigo");
    const std::string& codigo = n.Situacao;
    const auto situacao = fiscal::LerInteiro(codigo);
    if (!situacao) throw fiscal::ERUDaException("Tag <Codigo> de <SituacaoNfse> com número inválido: " + codigo);
    // Only two status codes touch Cancelada: -8 clears it and -2 sets it together with the reason.
    // Other numbers leave it as the record had it, and the code itself is kept in Situacao.
    if (*situacao == -8) n.Cancelada = snNao;
    if (*situacao == -2) {
      n.Cancelada = snSim;
      n.MotivoCancelamento = c.Texto("MotivoCancelamento");
    }
  }
  if (Grupo(r, 1, "IdentificacaoOrgaoGerador")) {
    n.OrgaoGerador.CodigoMunicipio = c.Texto(v1 ? "CodigoMunicipioIBGE" : "CodigoMunicipio");
    n.OrgaoGerador.Uf = c.Texto("Uf");
  }
  if (Grupo(r, 1, "DadosPrestador")) {
    auto& p = n.PrestadorServico;
    auto& e = p.Endereco;
    p.RazaoSocial = c.Texto("RazaoSocial");
    p.NomeFantasia = c.Texto("NomeFantasia");
    e.TipoLogradouro = c.Texto("TipoLogradouro");
    e.Endereco = c.Texto("Logradouro");
    e.Numero = c.Texto("Numero");
    e.Complemento = c.Texto("Complemento");
    e.Bairro = c.Texto("Bairro");
    e.CodigoMunicipio = c.Texto(v1 ? "CodigoMunicipioIBGE" : "CodigoMunicipio");
    e.CodigoPais = ComoInteiro(SomenteNumeros(c.Texto(v1 ? "CodigoPaisBacen" : "CodigoPais")));
    e.UF = c.Texto("Uf");
    e.CEP = c.Texto("Cep");
    CompletarCodigoMunicipio(e.CodigoMunicipio);
    e.xMunicipio = CodIBGEToCidade(ComoInteiro(e.CodigoMunicipio));
    if (Grupo(r, 2, "Contato")) {
      p.Contato.Telefone = c.Texto("Telefone");
      p.Contato.Email = c.Texto("Email");
    }
  }
  auto& id = n.PrestadorServico.IdentificacaoPrestador;
  if (Grupo(r, 1, "IdentificacaoPrestador")) {
    // The key is not read from the document; the 32 asterisks also reach Prestador through the
    // copy below.
    id.ChaveAcesso = std::string(32, '*');
    id.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    id.Cnpj = c.Texto("Cnpj");
    // The document number may stand directly in the group or inside CpfCnpj, where a CPF is
    // preferred. The Cnpj field can therefore hold a CPF.
    if (id.Cnpj.empty() && Grupo(r, 2, "CpfCnpj")) {
      id.Cnpj = c.Texto("Cpf");
      if (id.Cnpj.empty()) id.Cnpj = c.Texto("Cnpj");
    }
  }
  // The copy runs even when IdentificacaoPrestador is absent, in which case Prestador receives
  // whatever identification the record already held.
  auto& pr = n.Prestador;
  pr.Cnpj = id.Cnpj;
  pr.InscricaoMunicipal = id.InscricaoMunicipal;
  pr.Senha = id.Senha;
  pr.FraseSecreta = id.FraseSecreta;
  pr.cUF = id.cUF;
  pr.InscricaoEstadual = id.InscricaoEstadual;
  pr.ChaveAcesso = id.ChaveAcesso;
  pr.Key = id.Key;
  pr.Auth = id.Auth;
  pr.RequestId = id.RequestId;
  pr.Resposta = id.Resposta;
  if (v1) LerCodigosV1(r, c, false);
  if (declaracao()) {
    const fiscal::TGrupoXml decl = L.FNivel[1];
    if (!v1) {
      n.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, c.Texto("RegimeEspecialTributacao"));
      s.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
      s.ExigibilidadeISS = Exigibilidade(c.Texto("ExigibilidadeIss"));
      // An empty element keeps the municipality the record already has.
      if (!c.Texto("MunicipioIncidencia").empty()) {
        s.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
        s.CodigoMunicipio = std::to_string(s.MunicipioIncidencia);
      }
    } else {
      n.NfseSubstituida = c.Texto("NfseSubstituida");
    }
    s.CodigoTributacaoMunicipio = c.Texto("CodigoAtividadeEconomica");
    s.CodigoCnae = v1 ? itens.cnae : std::string();
    s.ItemListaServico = itens.item116;
    DescreverServico(r);
    s.NumeroProcesso = c.Texto(v1 ? "BeneficioProcesso" : "NumeroProcesso");
    auto& vn = n.ValoresNfse;
    vn.BaseCalculo = c.Valor(v1 ? "ValorBaseCalculoISSQN" : "ValorBaseCalculoIss");
    vn.Aliquota = c.Real(v1 ? "AliquotaISSQN" : "Aliquota");
    // In version 1.00 the note's own ISS is the amount to be paid, while the service values below
    // take the calculated amount; in other versions both read the same element.
    vn.ValorIss = c.Valor(v1 ? "ValorISSQNRecolher" : "ValorIss");
    vn.ValorLiquidoNfse = c.Valor("ValorLiquido");
    for (auto& item : s.ItemServico) item.Aliquota = vn.Aliquota;
    v.ValorServicos = c.Valor("ValorServicos");
    v.DescontoIncondicionado = c.Valor("ValorDescontos");
    // Conditional discount and deductions are set to zero, not read, so values left in the record
    // cannot enter the net amount and tax base worked out below.
    v.DescontoCondicionado = {};
    v.ValorDeducoes = {};
    v.ValorPis = c.Valor("ValorPis");
    v.ValorCofins = c.Valor("ValorCofins");
    v.ValorInss = c.Valor("ValorInss");
    v.ValorCsll = c.Valor("ValorCsll");
    v.OutrasRetencoes = c.Valor("ValorOutrasRetencoes");
    v.ValorIr = c.Valor(v1 ? "ValorIrrf" : "ValorIr");
    v.BaseCalculo = c.Valor(v1 ? "ValorBaseCalculoISSQN" : "ValorBaseCalculoIss");
    v.Aliquota = c.Real(v1 ? "AliquotaISSQN" : "Aliquota");
    v.ValorIss = c.Valor(v1 ? "ValorISSQNCalculado" : "ValorIss");
    v.ValorLiquidoNfse = c.Valor("ValorLiquido");
    v.ValorIssRetido = {};
    if ((v1 && SimNao(c.Texto("ISSQNRetido")) == snSim) || (r.VersaoNFSe == ve200 && SimNao(c.Texto("IssRetido")) == snSim))
      v.ValorIssRetido = v.ValorIss;
    // A zero net amount is derived from the parts, so this must follow all the amounts above.
    // Services of 1000 with a discount of 50 and 20 of retained ISS give 930. ValoresNfse keeps
    // the figure as it was read.
    if (v.ValorLiquidoNfse.isZero())
      v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.DescontoCondicionado - v.ValorPis -
                           v.ValorCofins - v.ValorIr - v.ValorInss - v.ValorCsll - v.OutrasRetencoes -
                           v.ValorIssRetido;
    // A zero base is filled the same way: services of 1000 with a discount of 50 give 950.
    if (v.BaseCalculo.isZero()) v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
    // The period comes from the note's issue date, read earlier from the Nfse group: a note of 5
    // March 2024 gives "03/2024".
    if (!n.DataEmissao.isNull()) n.Competencia = rtl::FormatDateTime("mm/yyyy", n.DataEmissao.date);
    n.OptanteSimplesNacional = SimNao(c.Texto("OptanteSimplesNacional"));
    if (v1) n.OutrasInformacoes = c.Texto("Observacao");
    if (Grupo(r, 2, "Rps")) LerRpsInterno(r, c, v1, true);
    // Rps and DadosTomador are both searched inside the declaration, so it is put back at level 1
    // before the second search.
    L.FNivel[1] = decl;
    if (Grupo(r, 2, "DadosTomador")) LerTomador(r, c, v1 ? "CodigoMunicipioIBGE" : "CodigoMunicipio", false);
  }
  return true;
}

}  // namespace nfse::legado
