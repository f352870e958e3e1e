/*
 * Reads typed fields from the reader's current group and fills in what a fiscal document leaves
 * out. The number and flag readers fetch the text through Texto first, so empty text gives a
 * default, while malformed numbers raise an error. The address reader stores the municipality code
 * as found, and callers complete it before they look up the city name. Derivar works on the record
 * alone and must run once the retained ISS is settled.
 */
#include "nfse/legado/layouts/pnfsLeituraCampos.h"

#include <libxml/tree.h>

#include <charconv>
#include <cstdio>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/xml/DocumentoXml.h"

namespace nfse::legado {

using fiscal::tcDat;
using fiscal::tcDatHor;
using fiscal::tcStr;

std::string Campos::Texto(std::string_view tag) { return fiscal::LerTexto(r.Leitor.rCampo(tcStr, tag)); }

int Campos::Inteiro(std::string_view tag) {
  const std::string t = Texto(tag);
  if (t.empty()) return 0;
  int v = 0;
  // The whole text has to be consumed, so "12a" raises the error, as does an out-of-range number
  // or "+5", since from_chars takes no plus sign.
  const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (erro != std::errc() || fim != t.data() + t.size())
    throw fiscal::ERUDaException("Tag <" + std::string(tag) + "> com número inválido: " + t);
  return v;
}

Decimal Campos::Valor(std::string_view tag) {
  const std::string t = Texto(tag);
  if (t.empty()) return {};
  const auto v = rtl::Decimal::parsePlain(t);
  if (!v) throw fiscal::ERUDaException("Tag <" + std::string(tag) + "> com valor inválido: " + t);
  return *v;
}

double Campos::Real(std::string_view tag) { return Valor(tag).toDouble(); }

DateTime Campos::Data(std::string_view tag) {
  // The length picks the field type: "2024-05-10" has 10 characters and is read as a date,
  // "2024-05-10T08:30:00" has 19 and keeps its time.
  const std::string t = Texto(tag);
  return fiscal::VarToDateTime(r.Leitor.rCampo(t.size() > 10 ? tcDatHor : tcDat, tag));
}

TnfseSituacaoTributaria Campos::IssRetido(TnfseProvedor p) {
  const std::string t = Texto("IssRetido");
  if (t.empty()) return TValores{}.IssRetido;
  bool ok = false;
  return StrToSituacaoTributaria(ok, t, p);
}

TnfseSimNao Campos::Optante(std::string_view tag) {
  const std::string t = Texto(tag);
  if (t.empty()) return TNFSe{}.OptanteSimplesNacional;
  bool ok = false;
  return StrToSimNao(ok, t);
}

int ComoInteiro(std::string_view s) {
  int v = 0;
  const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
  return erro == std::errc() && fim == s.data() + s.size() ? v : 0;
}

void CompletarCodigoMunicipio(std::string& codigo) {
  if (codigo.size() >= 7) return;
  const std::string uf = codigo.substr(0, 2);
  // At most six characters get here, so the rest has four at most and fits the padding; a rest
  // that is no number counts as 0, so "41abc" becomes "4100000".
  const std::string resto = codigo.size() > 2 ? codigo.substr(2) : std::string();
  char cinco[16];
  std::snprintf(cinco, sizeof cinco, "%05d", ComoInteiro(resto));
  codigo = uf + cinco;
}

std::string Rua(const xmlNode* grupo) {
  for (const xmlNode* f = grupo ? grupo->children : nullptr; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE && fiscal::NomeLocal(f) == "Endereco") return fiscal::TextoAparadoDe(f);
  return fiscal::TextoAparadoDe(grupo);
}

void LerEnderecoDoGrupo(Campos& c, TEndereco& e, bool descricao, bool comPais) {
  e.Endereco = descricao ? c.Texto("EnderecoDescricao") : std::string();
  if (e.Endereco.empty()) e.Endereco = Rua(c.r.Leitor.rElemento("Endereco"));
  e.Numero = c.Texto("Numero");
  e.Complemento = c.Texto("Complemento");
  e.Bairro = c.Texto("Bairro");
  e.CodigoMunicipio = c.Texto("CodigoMunicipio");
  if (e.CodigoMunicipio.empty()) e.CodigoMunicipio = c.Texto("Cidade");
  if (e.CodigoMunicipio.empty()) e.CodigoMunicipio = c.Texto("CodigoMunicipioIBGE");
  e.UF = c.Texto("Uf");
  if (e.UF.empty()) e.UF = c.Texto("Estado");
  if (comPais) e.CodigoPais = c.Inteiro("CodigoPais");
  e.CEP = c.Texto("Cep");
}

void Derivar(TValores& v) {
  // Zero stands for "left out", so a stated zero is recomputed too. With services 1000, PIS 6.50,
  // COFINS 30 and retained ISS 50 the net is 913.50; with services 1000, deductions 100 and an
  // unconditional discount of 50 the base is 850.
  if (v.ValorLiquidoNfse.isZero())
    v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.DescontoCondicionado - v.ValorPis -
                         v.ValorCofins - v.ValorIr - v.ValorInss - v.ValorCsll - v.OutrasRetencoes - v.ValorIssRetido;
  if (v.BaseCalculo.isZero()) v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
}

}  // namespace nfse::legado
