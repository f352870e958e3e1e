/*
 * Writes one RPS as XML in the Agili layout, reading from NFSe and handing groups and fields to
 * Gerador. GerarRps opens the root and sets the ID that the inner Rps repeats;
 * GerarInfDeclaracaoPrestacaoServico then runs the section writers in document order. V1() picks
 * between two shapes of the document, which differ in tag names, codes, nesting and the order of
 * the first sections. Some elements also depend on the provider's municipality, so municipio_ has
 * to be set before the sections that test it. Output is written as the calls are made: moving a
 * call moves its element.
 */
#include "nfse/legado/layouts/pnfsNFSeW_Agili.h"

#include "fiscal/util/TextoFiscal.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using fiscal::SomenteNumeros;
using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

// Only snSim gives "1"; another value of the enum counts as no.
std::string SimNao(TnfseSimNao v) { return v == snSim ? "1" : "0"; }

// Used for version 1.00 alone; GerarRpsInterno takes TipoRPSToStr for the others. A type outside
// the three cases yields an empty string, not an error.
std::string TipoRPS(TnfseTipoRPS v) {
  switch (v) {
    case trRPS: return "-2";
    case trNFConjugada: return "-4";
    case trCupom: return "-5";
    default: return "";
  }
}

// An empty result means that version 1.00 has no code for the regime.
// GerarRegimeEspecialTributacao relies on that to leave the whole group out.
std::string Regime(TnfseRegimeEspecialTributacao v) {
  switch (v) {
    case retEstimativa: return "-2";
    case retCooperativa: return "-4";
    case retMicroempresarioIndividual: return "-5";
    case retMicroempresarioEmpresaPP: return "-6";
    default: return "";
  }
}

// The code is the enumerator's ordinal plus one behind a minus sign, so ordinal 0 gives "-1" and
// ordinal 7 gives "-8". Reordering TnfseExigibilidadeISS or inserting a value in it changes the
// codes written.
std::string Exigibilidade(TnfseExigibilidadeISS v) {
  // exiExigivel .. exiISSFixo are -1 .. -8
  return "-" + std::to_string(static_cast<int>(v) + 1);
}

std::string Responsavel(TnfseResponsavelRetencao v) {
  switch (v) {
    case ptTomador: return "-1";
    case rtIntermediario: return "-2";
    case rtPrestador: return "-3";
  }
  // Reached when the value is none of the three; the caller passes the empty Codigo as an optional
  // field.
  return "";
}

// 01.07 is 1.07, 1401 is 14.01, 7 stays 7.
std::string CodigoItem(const std::string& codigo) {
  const std::string d = SomenteNumeros(codigo);
  // The round trip through a number drops the leading zeros: "01.07" becomes "0107", then 107.
  // Cutting to 18 digits keeps std::stoll inside the range of long long, where a longer text would
  // throw, and no digits at all count as 0.
  std::string t = std::to_string(d.empty() ? 0 : std::stoll(d.substr(0, 18)));
  // The point goes before the last two digits, so "107" becomes "1.07" and "1401" becomes "14.01".
  // One or two digits stay whole.
  if (t.size() > 2) t.insert(t.size() - 2, ".");
  return t;
}

}  // namespace

std::string FormatarCnaeAgili(const std::string& cnae, bool versao100) {
  const std::string d = SomenteNumeros(cnae);
  // Both masks cut at fixed positions and need exactly seven digits; a shorter or longer code goes
  // back as bare digits, and an empty one stays empty.
  if (d.size() != 7) return d;
  // With 6201501, version 1.00 gets "62.0.1-5.01" and the other versions get "6201-501".
  if (versao100) return d.substr(0, 2) + "." + d.substr(2, 1) + "." + d.substr(3, 1) + "-" + d.substr(4, 1) + "." + d.substr(5);
  return d.substr(0, 4) + "-" + d.substr(4);
}

// Entry point of the layout. FormarAtributo has to run before Atributo is read for the root tag,
// and the prefix has to be in place before the first group is opened.
void TNFSeW_Agili::GerarRps() {
  auto& n = *NFSe;
  DefTipos = ServicoEnviar;
  FormarAtributo();
  Gerador.Prefixo = Prefixo4;
  Gerador.wGrupo("Rps" + Atributo);
  // Stored back into the NFSe object because GerarRpsInterno builds the identifier from it and
  // gtAjustarRegistros takes it at the end. Number "123" with series "A" gives "123A"; the number
  // loses its non-digits, the series is kept as it is.
  n.InfID.ID = SomenteNumeros(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
  GerarInfDeclaracaoPrestacaoServico();
  Gerador.wGrupo("/Rps");
  Gerador.gtAjustarRegistros(n.InfID.ID);
}

// Shared by provider, customer and intermediary; `id` is the field identifier passed on to wCampo.
void TNFSeW_Agili::CpfCnpj(const char* id, const std::string& documento) {
  const std::string d = SomenteNumeros(documento);
  Gerador.wGrupo("CpfCnpj");
  // The length alone decides: 12 digits or more go out as Cnpj, the rest as Cpf. An empty document
  // therefore takes the Cpf branch, still inside its group.
  if (d.size() > 11)
    Gerador.wCampo(tcStr, id, "Cnpj", 14, 14, 1, d);
  else
    Gerador.wCampo(tcStr, id, "Cpf", 11, 11, 1, d);
  Gerador.wGrupo("/CpfCnpj");
}

void TNFSeW_Agili::GerarInfDeclaracaoPrestacaoServico() {
  const auto& n = *NFSe;
  const auto& s = n.Servico;
  // Several elements depend on the provider's municipality. A code that is no number is
  // an alert naming the field, and the elements of any other municipality are written.
  const std::string codigo = fiscal::Trim(n.PrestadorServico.Endereco.CodigoMunicipio);
  const auto lido = fiscal::LerInteiro(codigo);
  // The range test comes before the cast, so a number too large for int becomes 0 instead of a
  // different municipality. Zero equals none of the codes compared below. The member is assigned
  // anew on each run, so no value is left over from an earlier RPS.
  municipio_ = lido && *lido > 0 && *lido <= INT32_MAX ? static_cast<int>(*lido) : 0;
  if (municipio_ == 0)
    Gerador.wAlerta("", "CodigoMunicipio", "Código do município do prestador",
                    "Código do município inválido: \"" + codigo + "\"");

  Gerador.wGrupo("InfDeclaracaoPrestacaoServico");
  // Version 1.00 puts the provider first, then the number of the replaced NFS-e if it has digits,
  // then the inner Rps. The other versions start with the inner Rps and do not write
  // NfseSubstituida.
  if (V1()) {
    GerarIdentificacaoPrestador();
    if (!SomenteNumeros(n.NfseSubstituida).empty())
      Gerador.wCampo(tcStr, "", "NfseSubstituida", 1, 15, 1, SomenteNumeros(n.NfseSubstituida));
    GerarRpsInterno();
  } else {
    GerarRpsInterno();
    GerarIdentificacaoPrestador();
  }
  GerarTomador();
  GerarIntermediario();
  GerarConstrucaoCivil();
  GerarRegimeEspecialTributacao();
  Gerador.wCampo(tcStr, "#7", "OptanteSimplesNacional", 1, 1, 1, SimNao(n.OptanteSimplesNacional));
  if (V1()) Gerador.wCampo(tcStr, "", "OptanteMEISimei", 1, 1, 1, SimNao(n.OptanteMEISimei));
  Gerador.wCampo(tcStr, "", V1() ? "ISSQNRetido" : "IssRetido", 1, 1, 1, s.Valores.IssRetido == stRetencao ? "1" : "0");
  // In version 1.00 the group is written whether or not the tax is withheld. The other versions
  // write a plain field, and only when IssRetido is something other than stNormal.
  if (V1()) {
    Gerador.wGrupo("ResponsavelISSQN");
    Gerador.wCampo(tcStr, "", "Codigo", 1, 2, 0, Responsavel(s.ResponsavelRetencao));
    Gerador.wGrupo("/ResponsavelISSQN");
  } else if (s.Valores.IssRetido != stNormal) {
    Gerador.wCampo(tcStr, "", "ResponsavelRetencao", 1, 1, 0, ResponsavelRetencaoToStr(s.ResponsavelRetencao));
  }
  // The municipality changes the name of the element, not the way its value is chosen. The two
  // pairs of codes do not overlap, so at most one of the tests replaces the default name.
  const char* atividade = "CodigoAtividadeEconomica";
  if (municipio_ == 1505031 || municipio_ == 5104526) atividade = "CodigoCnaeAtividadeEconomica";
  if (municipio_ == 5105150 || municipio_ == 5107305) atividade = "ItemLei116AtividadeEconomica";
  // The municipal tax code wins, and the CNAE stands in only when that code is empty. Version 1.00
  // gives the CNAE its mask, while the others send it as stored.
  std::string valor = s.CodigoTributacaoMunicipio;
  if (valor.empty()) valor = V1() ? FormatarCnaeAgili(s.CodigoCnae, true) : s.CodigoCnae;
  Gerador.wCampo(tcStr, "", atividade, 1, 140, 1, valor);
  // Tied to ve200 itself and not to "later than 1.00": another version does not get this element.
  // Version 1.00 places its CodigoCnae inside the service items instead.
  if (VersaoNFSe == ve200 && municipio_ != 5105150)
    Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 15, 0, SomenteNumeros(s.CodigoCnae));
  if (V1()) {
    Gerador.wGrupo("ExigibilidadeISSQN");
    Gerador.wCampo(tcStr, "", "Codigo", 1, 2, 1, Exigibilidade(s.ExigibilidadeISS));
    Gerador.wGrupo("/ExigibilidadeISSQN");
  } else {
    Gerador.wCampo(tcStr, "", "ExigibilidadeIss", 1, 1, 1, ExigibilidadeISSToStr(s.ExigibilidadeISS));
  }
  Gerador.wCampo(tcStr, "", "BeneficioProcesso", 1, 30, 0, s.NumeroProcesso);
  // Required and wrapped in a group in version 1.00, an optional plain field in the others.
  if (V1()) {
    Gerador.wGrupo("MunicipioIncidencia");
    Gerador.wCampo(tcInt, "#36", "CodigoMunicipioIBGE", 7, 7, 1, std::to_string(s.MunicipioIncidencia));
    Gerador.wGrupo("/MunicipioIncidencia");
  } else {
    Gerador.wCampo(tcStr, "", "MunicipioIncidencia", 7, 7, 0, std::to_string(s.MunicipioIncidencia));
  }
  GerarValores();
  GerarListaServico();
  // Version 1.00 closes the declaration with its own version number, after the service list.
  if (V1()) Gerador.wCampo(tcStr, "", "Versao", 4, 4, 1, "1.00");
  Gerador.wGrupo("/InfDeclaracaoPrestacaoServico");
}

void TNFSeW_Agili::GerarRpsInterno() {
  const auto& n = *NFSe;
  const auto& r = n.IdentificacaoRps;
  // Without an Identificador the tag carries no attribute. With "Id" and the ID "123A" it opens as
  // Rps Id="rps123A"; the closing tag is the bare name in both cases.
  Gerador.wGrupo(Identificador.empty() ? std::string("Rps") : "Rps " + Identificador + "=\"rps" + n.InfID.ID + "\"");
  Gerador.wGrupo("IdentificacaoRps");
  Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, SomenteNumeros(r.Numero));
  Gerador.wCampo(tcStr, "#2", "Serie", 1, 5, 1, r.Serie);
  // Version 1.00 needs two characters because its codes carry a sign, as in "-2".
  Gerador.wCampo(tcStr, "#3", "Tipo", 1, V1() ? 2 : 1, 1, V1() ? TipoRPS(r.Tipo) : TipoRPSToStr(r.Tipo));
  Gerador.wGrupo("/IdentificacaoRps");
  Gerador.wCampo(tcDat, "#4", "DataEmissao", 10, 10, 1, n.DataEmissao);
  Gerador.wGrupo("/Rps");
}

void TNFSeW_Agili::GerarIdentificacaoPrestador() {
  const auto& p = NFSe->Prestador;
  Gerador.wGrupo("IdentificacaoPrestador");
  Gerador.wCampo(tcStr, "", "ChaveDigital", 32, 32, 1, p.ChaveAcesso);
  CpfCnpj("#34", p.Cnpj);
  Gerador.wCampo(tcStr, "#35", "InscricaoMunicipal", 1, 15, 0, p.InscricaoMunicipal);
  Gerador.wGrupo("/IdentificacaoPrestador");
}

void TNFSeW_Agili::GerarTomador() {
  const auto& t = NFSe->Tomador;
  const auto& e = t.Endereco;
  const auto& c = t.Contato;
  // With these five fields empty the customer counts as not identified, and a single empty Tomador
  // element takes the place of DadosTomador. A municipal registration or a postcode alone does not
  // change that.
  if (t.IdentificacaoTomador.CpfCnpj.empty() && t.RazaoSocial.empty() && e.Endereco.empty() && c.Telefone.empty() &&
      c.Email.empty()) {
    Gerador.wCampo(tcStr, "#", "Tomador", 0, 1, 1, "");
    return;
  }
  // The state "EX" marks a customer abroad. Such a customer gets no IdentificacaoTomador group,
  // LocalEndereco is "2", and the address shrinks to one free text plus the country.
  const bool exterior = e.UF == "EX";
  Gerador.wGrupo("DadosTomador");
  if (!exterior) {
    Gerador.wGrupo("IdentificacaoTomador");
    CpfCnpj("#36", t.IdentificacaoTomador.CpfCnpj);
    Gerador.wCampo(tcStr, "#37", "InscricaoMunicipal", 1, 15, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Gerador.wGrupo("/IdentificacaoTomador");
  }
  Gerador.wCampo(tcStr, "#38", "RazaoSocial", 1, 115, 0, t.RazaoSocial);
  Gerador.wCampo(tcStr, "", "LocalEndereco", 1, 1, 1, exterior ? "2" : "1");
  if (exterior) {
    Gerador.wGrupo("EnderecoExterior");
    Gerador.wCampo(tcStr, "", "Descricao", 1, 125, 0, e.Endereco);
    Gerador.wGrupo("Pais");
    Gerador.wCampo(tcStr, "", "CodigoPaisBacen", 4, 4, 1, std::to_string(e.CodigoPais));
    Gerador.wCampo(tcStr, "", "Descricao", 0, 300, 0, e.xPais);
    Gerador.wGrupo("/Pais");
    Gerador.wGrupo("/EnderecoExterior");
  } else if (V1()) {
    // Version 1.00 nests the city and the country in groups of their own. The branch below writes
    // the same address flat, with other length limits and with Numero required, so a change to one
    // branch usually has to be weighed for the other.
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "", "TipoLogradouro", 1, 120, 1, e.TipoLogradouro);
    Gerador.wCampo(tcStr, "#39", "Logradouro", 1, 120, 1, e.Endereco);
    Gerador.wCampo(tcStr, "#40", "Numero", 1, 10, 0, e.Numero);
    Gerador.wCampo(tcStr, "#41", "Complemento", 1, 300, 0, e.Complemento);
    Gerador.wCampo(tcStr, "#42", "Bairro", 1, 120, 0, e.Bairro);
    Gerador.wGrupo("Municipio");
    Gerador.wCampo(tcStr, "#43", "CodigoMunicipioIBGE", 7, 7, 0, SomenteNumeros(e.CodigoMunicipio));
    Gerador.wCampo(tcStr, "", "Descricao", 1, 300, 0, e.xMunicipio);
    Gerador.wCampo(tcStr, "#44", "Uf", 2, 2, 0, e.UF);
    Gerador.wGrupo("/Municipio");
    Gerador.wGrupo("Pais");
    Gerador.wCampo(tcStr, "", "CodigoPaisBacen", 4, 4, 0, std::to_string(e.CodigoPais));
    Gerador.wCampo(tcStr, "", "Descricao", 0, 300, 0, e.xPais);
    Gerador.wGrupo("/Pais");
    Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, 0, SomenteNumeros(e.CEP));
    Gerador.wGrupo("/Endereco");
  } else {
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "", "TipoLogradouro", 1, 30, 1, e.TipoLogradouro);
    Gerador.wCampo(tcStr, "#39", "Logradouro", 1, 120, 1, e.Endereco);
    Gerador.wCampo(tcStr, "#40", "Numero", 1, 15, 1, e.Numero);
    Gerador.wCampo(tcStr, "#41", "Complemento", 1, 30, 0, e.Complemento);
    Gerador.wCampo(tcStr, "#42", "Bairro", 1, 30, 0, e.Bairro);
    Gerador.wCampo(tcStr, "#43", "CodigoMunicipio", 7, 7, 0, SomenteNumeros(e.CodigoMunicipio));
    Gerador.wCampo(tcStr, "#44", "Uf", 2, 2, 0, e.UF);
    Gerador.wCampo(tcStr, "", "CodigoPais", 4, 4, 0, std::to_string(e.CodigoPais));
    Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, 0, SomenteNumeros(e.CEP));
    Gerador.wGrupo("/Endereco");
  }
  // One of the two is enough to open the group; the missing one is passed as an optional empty
  // field.
  if (!c.Telefone.empty() || !c.Email.empty()) {
    Gerador.wGrupo("Contato");
    Gerador.wCampo(tcStr, "#46", "Telefone", 1, V1() ? 14 : 11, 0, SomenteNumeros(c.Telefone));
    Gerador.wCampo(tcStr, "#47", "Email", 1, V1() ? 300 : 120, 0, c.Email);
    Gerador.wGrupo("/Contato");
    Gerador.wCampo(tcStr, "", "InscricaoEstadual", 1, V1() ? 20 : 15, 0, t.IdentificacaoTomador.InscricaoEstadual);
  }
  Gerador.wGrupo("/DadosTomador");
}

void TNFSeW_Agili::GerarIntermediario() {
  const auto& i = NFSe->IntermediarioServico;
  // Either a name or a document is enough for the group; a municipal registration alone is not.
  if (i.RazaoSocial.empty() && i.CpfCnpj.empty()) return;
  Gerador.wGrupo("Intermediario");
  Gerador.wGrupo("IdentificacaoIntermediario");
  CpfCnpj("#49", i.CpfCnpj);
  Gerador.wCampo(tcStr, "#50", "InscricaoMunicipal", 1, 15, 0, i.InscricaoMunicipal);
  Gerador.wGrupo("/IdentificacaoIntermediario");
  Gerador.wCampo(tcStr, "#48", "RazaoSocial", 1, 115, 0, i.RazaoSocial);
  Gerador.wGrupo("/Intermediario");
}

void TNFSeW_Agili::GerarConstrucaoCivil() {
  const auto& c = NFSe->ConstrucaoCivil;
  // The work's code decides for the whole group: an Art without it is not written.
  if (c.CodigoObra.empty()) return;
  Gerador.wGrupo("ConstrucaoCivil");
  Gerador.wCampo(tcStr, "#51", "CodigoObra", 1, 15, 1, c.CodigoObra);
  Gerador.wCampo(tcStr, "#52", "Art", 1, 15, 1, c.Art);
  Gerador.wGrupo("/ConstrucaoCivil");
}

void TNFSeW_Agili::GerarRegimeEspecialTributacao() {
  const auto r = NFSe->RegimeEspecialTributacao;
  // The other versions write the field for whichever regime is set, while version 1.00 leaves the
  // group out when Regime has no code for it.
  if (!V1()) {
    Gerador.wCampo(tcStr, "#6", "RegimeEspecialTributacao", 1, 1, 1, RegimeEspecialTributacaoToStr(r));
    return;
  }
  if (Regime(r).empty()) return;
  Gerador.wGrupo("RegimeEspecialTributacao");
  Gerador.wCampo(tcStr, "", "Codigo", 1, 2, 1, Regime(r));
  Gerador.wGrupo("/RegimeEspecialTributacao");
}

void TNFSeW_Agili::GerarValores() {
  const auto& n = *NFSe;
  const auto& v = n.Servico.Valores;
  // Gives the amounts one format and one length limit, so the list below shows only identifier,
  // tag, `occ` and value. The rate is written outside it because its limit is 5 and not 15.
  const auto valor = [&](const char* id, const char* tag, int occ, const Decimal& d) {
    Gerador.wCampo(tcDe2, id, tag, 1, 15, occ, d.plain(4));
  };
  valor("#13", "ValorServicos", 1, v.ValorServicos);
  valor("#14", "ValorDescontos", 1, v.DescontoIncondicionado);
  valor("#15", "ValorPis", 1, v.ValorPis);
  valor("#16", "ValorCofins", 1, v.ValorCofins);
  valor("#17", "ValorInss", 1, v.ValorInss);
  valor("#18", V1() ? "ValorIrrf" : "ValorIr", 1, v.ValorIr);
  valor("#19", "ValorCsll", 1, v.ValorCsll);
  valor("#23", "ValorOutrasRetencoes", 1, v.OutrasRetencoes);
  valor("#24", V1() ? "ValorBaseCalculoISSQN" : "ValorBaseCalculoIss", 0, v.BaseCalculo);
  Gerador.wCampo(tcDe2, "#25", V1() ? "AliquotaISSQN" : "Aliquota", 1, 5, 0, v.Aliquota);
  valor("#21", V1() ? "ValorISSQNCalculado" : "ValorIss", 0, v.ValorIss);
  // Providers outside the Simples Nacional get the same ISS amount twice, as calculated and as
  // payable. For the others only the calculated amount is written.
  if (V1() && n.OptanteSimplesNacional == snNao) valor("#21", "ValorISSQNRecolher", 0, v.ValorIss);
  valor("", "ValorDeducaoConstCivil", 1, Decimal{});
  valor("", "ValorLiquido", 1, v.ValorLiquidoNfse);
  if (V1()) Gerador.wCampo(tcStr, "", "Observacao", 1, 4000, 0, n.OutrasInformacoes);
}

void TNFSeW_Agili::GerarListaServico() {
  const auto& n = *NFSe;
  Gerador.wGrupo("ListaServico");
  for (const auto& i : n.Servico.ItemServico) {
    Gerador.wGrupo("DadosServico");
    // A semicolon in the description stands for a line break and is replaced by the configured
    // QuebradeLinha.
    Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, fiscal::SubstituirTodos(i.Discriminacao, ";", QuebradeLinha));
    if (!V1()) {
      if (municipio_ != 5105150) Gerador.wCampo(tcStr, "#29", "ItemLei116", 1, 15, 0, CodigoItem(i.CodLCServ));
      Gerador.wCampo(tcDe2, "#13", "Quantidade", 1, 17, 1, i.Quantidade.plain(4));
    } else {
      // In version 1.00, municipalities 1505031 and 5105150 get neither code, 5104526 gets only
      // ItemLei116, and the others get both. The CNAE belongs to the service as a whole, so it is
      // the same in each item.
      if (municipio_ != 1505031 && municipio_ != 5105150) {
        if (municipio_ != 5104526)
          Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 7, 0, FormatarCnaeAgili(n.Servico.CodigoCnae, true));
        Gerador.wCampo(tcStr, "#29", "ItemLei116", 1, 140, 1, CodigoItem(i.CodLCServ));
      }
      // Version 1.00 takes the quantity as tcDe4, where the other branch uses tcDe2.
      Gerador.wCampo(tcDe4, "#13", "Quantidade", 1, 17, 1, i.Quantidade.plain(4));
    }
    Gerador.wCampo(tcDe2, "#13", "ValorServico", 1, 15, 1, i.ValorUnitario.plain(4));
    Gerador.wCampo(tcDe2, "#14", "ValorDesconto", 1, 15, 1, i.DescontoIncondicionado.plain(4));
    Gerador.wGrupo("/DadosServico");
  }
  Gerador.wGrupo("/ListaServico");
}

}  // namespace nfse::legado
