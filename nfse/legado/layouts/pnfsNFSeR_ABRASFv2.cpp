#include "nfse/legado/layouts/pnfsNFSeR_ABRASFv2.h"

#include <libxml/tree.h>

#include <charconv>
#include <cstdio>
#include <initializer_list>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/xml/DocumentoXml.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using fiscal::tcDat;
using fiscal::tcDatHor;
using fiscal::tcInt;
using fiscal::tcStr;

// The fields of the current group as the layout's readers take them.
struct Campos {
  TNFSeR& r;
  std::string Texto(std::string_view tag) { return fiscal::LerTexto(r.Leitor.rCampo(tcStr, tag)); }
  int Inteiro(std::string_view tag) {
    const std::string t = Texto(tag);
    if (t.empty()) return 0;
    int v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (erro != std::errc() || fim != t.data() + t.size())
      throw fiscal::ERUDaException("Tag <" + std::string(tag) + "> com número inválido: " + t);
    return v;
  }
  Decimal Valor(std::string_view tag) {
    const std::string t = Texto(tag);
    if (t.empty()) return {};
    const auto v = rtl::Decimal::parsePlain(t);
    if (!v) throw fiscal::ERUDaException("Tag <" + std::string(tag) + "> com valor inválido: " + t);
    return *v;
  }
  double Real(std::string_view tag) { return Valor(tag).toDouble(); }
  // A date, or a date and time when the text has one.
  DateTime Data(std::string_view tag) {
    const std::string t = Texto(tag);
    return fiscal::VarToDateTime(r.Leitor.rCampo(t.size() > 10 ? tcDatHor : tcDat, tag));
  }
  bool Tem(std::string_view tag) { return r.Leitor.rElemento(tag) != nullptr; }
  // The retention flag and the Simples Nacional flag: absent, the record's default.
  TnfseSituacaoTributaria IssRetido(TnfseProvedor p = proNenhum) {
    const std::string t = Texto("IssRetido");
    if (t.empty()) return TValores{}.IssRetido;
    bool ok = false;
    return StrToSituacaoTributaria(ok, t, p);
  }
  TnfseSimNao Optante(std::string_view tag = "OptanteSimplesNacional") {
    const std::string t = Texto(tag);
    if (t.empty()) return TNFSe{}.OptanteSimplesNacional;
    bool ok = false;
    return StrToSimNao(ok, t);
  }
};

bool Em(TnfseProvedor p, std::initializer_list<TnfseProvedor> lista) {
  for (const auto q : lista)
    if (p == q) return true;
  return false;
}

// "DD/MM/YYYY" and "DD/MM/YYYY hh:nn:ss", the Brazilian forms; empty for no date.
std::string TextoData(const DateTime& d) { return d.isNull() ? std::string() : rtl::FormatDateTime("DD/MM/YYYY", d.date); }
std::string TextoDataHora(const DateTime& d) {
  return d.isNull() ? std::string() : rtl::FormatDateTime("DD/MM/YYYY hh:nn:ss", d);
}

// The competence as each provider keeps it.
std::string Competencia(TNFSeR& r, Campos& c) {
  const TnfseProvedor p = r.Provedor;
  if (p == ProTecnos) return TextoDataHora(fiscal::VarToDateTime(r.Leitor.rCampo(tcDatHor, "Competencia")));
  if (Em(p, {proSigCorp, proSimplISSv2})) return TextoData(c.Data("Competencia"));
  const std::string t = c.Texto("Competencia");
  if (p == proAdm) {
    // A year-month-day competence as the month's name and the year; anything else as read.
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
      const rtl::Date d{std::atoi(t.substr(0, 4).c_str()), std::atoi(t.substr(5, 2).c_str()),
                        std::atoi(t.substr(8, 2).c_str())};
      if (d.isValid()) return rtl::FormatDateTime("mmmm/yyyy", d);
    }
  }
  return t;
}

// The number a text is, 0 when it is none.
int ComoInteiro(std::string_view s) {
  int v = 0;
  const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
  return erro == std::errc() && fim == s.data() + s.size() ? v : 0;
}

// A municipality code of fewer than seven characters: the state code and the rest as five digits.
void CompletarCodigoMunicipio(std::string& codigo) {
  if (codigo.size() >= 7) return;
  const std::string uf = codigo.substr(0, 2);
  const std::string resto = codigo.size() > 2 ? codigo.substr(2) : std::string();
  char cinco[16];
  std::snprintf(cinco, sizeof cinco, "%05d", ComoInteiro(resto));
  codigo = uf + cinco;
}


// The street of an address group: its own Endereco element, or the group's text when it
// has none.
std::string Rua(const xmlNode* grupo) {
  for (const xmlNode* f = grupo ? grupo->children : nullptr; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE && fiscal::NomeLocal(f) == "Endereco") return fiscal::TextoAparadoDe(f);
  return fiscal::TextoAparadoDe(grupo);
}

// The taker's address, from the taker group `tomador`.
void LerEnderecoTomador(TNFSeR& r, Campos& c, const fiscal::TGrupoXml& tomador, TEndereco& e,
                        const std::string& ufPrestador) {
  r.Leitor.Grupo = tomador;
  e.Endereco = Rua(r.Leitor.rElemento("Endereco"));
  e.Numero = c.Texto("Numero");
  e.Complemento = c.Texto("Complemento");
  e.Bairro = c.Texto("Bairro");
  e.CodigoMunicipio = c.Texto("CodigoMunicipio");
  if (e.CodigoMunicipio.empty()) e.CodigoMunicipio = c.Texto("Cidade");
  if (e.CodigoMunicipio.empty()) e.CodigoMunicipio = c.Texto("CodigoMunicipioIBGE");
  e.UF = c.Texto("Uf");
  if (e.UF.empty()) e.UF = c.Texto("Estado");
  e.CEP = c.Texto("Cep");
  CompletarCodigoMunicipio(e.CodigoMunicipio);
  if (e.UF.empty()) e.UF = ufPrestador;
  e.xMunicipio = CodIBGEToCidade(ComoInteiro(e.CodigoMunicipio));
  e.CodigoPais = c.Inteiro("CodigoPais");
}

// The net value and the calculation base a document left out.
void Derivar(TValores& v) {
  if (v.ValorLiquidoNfse.isZero())
    v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.DescontoCondicionado - v.ValorPis -
                         v.ValorCofins - v.ValorIr - v.ValorInss - v.ValorCsll - v.OutrasRetencoes - v.ValorIssRetido;
  if (v.BaseCalculo.isZero()) v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
}

}  // namespace

bool LerRPS_ABRASF_V2(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  const TnfseProvedor p = r.Provedor;
  bool ok = false;
  L.FNivel[1] = L.Documento();

  if (!L.rExtrai(2, "ValoresServico").empty()) {
    n.Servico.Valores.ValorServicos = c.Valor("ValorServicos");
    n.Servico.Valores.ValorLiquidoNfse = c.Valor("ValorLiquidoNfse");
    n.Servico.Valores.ValorIss = c.Valor("ValorIss");
  }
  if (!L.rExtrai(2, "ListaServicos").empty()) {
    n.Servico.Valores.IssRetido = c.IssRetido();
    n.Servico.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
    r.LerItemListaServico();
    n.Servico.CodigoMunicipio = c.Texto("CodigoMunicipio");
    n.Servico.CodigoPais = c.Inteiro("CodigoPais");
    n.Servico.ExigibilidadeISS = StrToExigibilidadeISS(ok, c.Texto("ExigibilidadeISS"));
    n.Servico.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
    n.Servico.Valores.Aliquota = c.Real("Aliquota");
    // Every item of the list.
    for (int i = 1; !L.rExtrai(3, "Servico", i).empty(); ++i) {
      auto& item = n.Servico.ItemServico.New();
      item.Descricao = c.Texto("Discriminacao");
      if (!L.rExtrai(4, "Valores").empty()) {
        item.ValorServicos = c.Valor("ValorServicos");
        item.ValorDeducoes = c.Valor("ValorDeducoes");
        item.ValorIss = c.Valor("ValorIss");
        item.Aliquota = c.Real("Aliquota");
        item.BaseCalculo = c.Valor("BaseCalculo");
      }
    }
  }

  if (L.rExtrai(2, "InfDeclaracaoPrestacaoServico").empty()) return true;
  n.Competencia = Competencia(r, c);
  if (p == proAdm) n.NaturezaOperacao = StrToNaturezaOperacao(ok, c.Texto("NaturezaOperacao"));
  n.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, c.Texto("RegimeEspecialTributacao"));
  n.OptanteSimplesNacional = c.Optante();
  n.IncentivadorCultural = StrToSimNao(ok, c.Texto(p == proAdm ? "IncentivadorCultural" : "IncentivoFiscal"));

  if (!L.rExtrai(3, "Rps").empty()) {
    n.DataEmissaoRps = c.Data("DataEmissao");
    n.DataEmissao = n.DataEmissaoRps;
    n.Status = StrToStatusRPS(ok, c.Texto("Status"));
    if (!L.rExtrai(4, "IdentificacaoRps").empty()) {
      n.IdentificacaoRps.Numero = c.Texto("Numero");
      n.IdentificacaoRps.Serie = c.Texto("Serie");
      n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, c.Texto("Tipo"));
      n.InfID.ID = fiscal::SomenteNumeros(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
  }

  if (!L.rExtrai(3, "Servico").empty()) {
    auto& s = n.Servico;
    s.Valores.IssRetido = c.IssRetido();
    s.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
    s.CodigoCnae = c.Texto("CodigoCnae");
    r.LerItemListaServico();
    s.Discriminacao = c.Texto("Discriminacao");
    s.Descricao.clear();
    s.CodigoMunicipio = c.Texto("CodigoMunicipio");
    s.CodigoPais = c.Inteiro("CodigoPais");
    s.ExigibilidadeISS = StrToExigibilidadeISS(ok, c.Texto(p == proABase ? "Exigibilidade" : "ExigibilidadeISS"));
    s.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
    s.CodigoTributacaoMunicipio = c.Texto("CodigoTributacaoMunicipio");
    if (!L.rExtrai(4, "Valores").empty()) {
      auto& v = s.Valores;
      v.ValorServicos = c.Valor("ValorServicos");
      v.ValorDeducoes = c.Valor("ValorDeducoes");
      v.ValorPis = c.Valor("ValorPis");
      v.ValorIss = c.Valor("ValorIss");
      v.Aliquota = c.Real("Aliquota");
      v.OutrasRetencoes = c.Valor("OutrasRetencoes");
      v.ValorCofins = c.Valor("ValorCofins");
      v.ValorInss = c.Valor("ValorInss");
      v.ValorIr = c.Valor("ValorIr");
      v.ValorCsll = c.Valor("ValorCsll");
      v.DescontoIncondicionado = c.Valor("DescontoIncondicionado");
      v.DescontoCondicionado = c.Valor("DescontoCondicionado");
      if (Em(p, {proISSe, proFiorilli, proEReceita, proNEAInformatica, proPronimv2, proVersaTecnologia, proSigCorp}))
        v.ValorIssRetido = v.IssRetido == stRetencao ? v.ValorIss : Decimal();
      else
        v.ValorIssRetido = c.Valor("ValorIssRetido");
      Derivar(v);
    }
  }

  L.rExtrai(2, "InfDeclaracaoPrestacaoServico");
  if (!L.rExtrai(3, "Prestador").empty()) {
    auto& id = n.PrestadorServico.IdentificacaoPrestador;
    id.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    n.Prestador.InscricaoMunicipal = id.InscricaoMunicipal;
    if (r.VersaoNFSe == ve100 || p == proDigifred) {
      if (!L.rExtrai(4, "CpfCnpj").empty()) {
        id.Cnpj = c.Texto("Cpf");
        if (id.Cnpj.empty()) id.Cnpj = c.Texto("Cnpj");
      }
    } else {
      id.Cnpj = c.Texto("Cnpj");
      if (id.Cnpj.empty()) id.Cnpj = c.Texto("Cpf");
    }
    n.Prestador.Cnpj = id.Cnpj;
  }

  L.rExtrai(2, "InfDeclaracaoPrestacaoServico");
  if (L.rExtrai(3, "Tomador").empty() && L.rExtrai(3, "TomadorServico").empty()) return true;
  auto& t = n.Tomador;
  t.RazaoSocial = c.Texto("RazaoSocial");
  t.IdentificacaoTomador.InscricaoEstadual = c.Texto("InscricaoEstadual");
  const fiscal::TGrupoXml tomador = L.FNivel[3];
  LerEnderecoTomador(r, c, tomador, t.Endereco, n.PrestadorServico.Endereco.UF);
  L.Grupo = tomador;
  if (!L.rExtrai(4, "IdentificacaoTomador").empty()) {
    t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    if (!L.rExtrai(5, "CpfCnpj").empty()) {
      t.IdentificacaoTomador.CpfCnpj = c.Texto("Cpf");
      if (t.IdentificacaoTomador.CpfCnpj.empty()) t.IdentificacaoTomador.CpfCnpj = c.Texto("Cnpj");
    }
  }
  L.FNivel[3] = tomador;
  if (!L.rExtrai(4, "Contato").empty()) {
    t.Contato.Telefone = c.Texto("Telefone");
    t.Contato.Email = c.Texto("Email");
  }
  return true;
}

bool LerNFSe_ABRASF_V2(TNFSeR&) { return false; }

}  // namespace nfse::legado
