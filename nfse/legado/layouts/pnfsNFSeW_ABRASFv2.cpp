/*
 * Writes one RPS as XML around an InfDeclaracaoPrestacaoServico, sending every element in order to
 * the shared Gerador. GerarRps fixes the attribute, the identifier and the options, and
 * GerarInfDeclaracaoPrestacaoServico then runs through the inner Rps, the competence, the
 * services, the parties and the closing flags. Every step reads the same NFSe record and branches
 * on Provedor, in places also on the municipality of the service. The provider lists are separate
 * for each decision, so supporting a provider means checking each list and the final else that
 * takes whoever is not named.
 */
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv2.h"


#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsEmProvedores.h"

namespace nfse::legado {
namespace {

using fiscal::tcDat;
using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;
using fiscal::SomenteNumeros;

// The result starts with a space so that it can be glued straight to a tag name: "Rps" plus the
// attribute Id with value rps15 gives Rps Id="rps15".
std::string Atr(const std::string& nome, const std::string& valor) { return " " + nome + "=\"" + valor + "\""; }

}  // namespace

// Writes an amount through the tcDe2 type from the text of plain(4), with the description passed
// on to wCampo.
void TNFSeW_ABRASFv2::Valor(const char* id, const char* tag, int min, int max, int occ, const Decimal& v,
                            const char* descricao) {
  Gerador.wCampo(tcDe2, id, tag, min, max, occ, v.plain(4), descricao);
}

// Replaces each semicolon by QuebradeLinha and leaves the source text untouched, so "A;B" comes
// back as "A", the break and "B".
std::string TNFSeW_ABRASFv2::ComQuebras(const std::string& texto) const {
  std::string r;
  for (const char c : texto) {
    if (c == ';')
      r += QuebradeLinha;
    else
      r += c;
  }
  return r;
}

// Tells whether this provider uses the list form of the services. The same answer is needed twice,
// for the list near the top of the declaration and for the totals after the flags, so both places
// must keep asking here. Municipality 3136702 follows the ordinary form.
bool TNFSeW_ABRASFv2::FintelComLista() const {
  return Provedor == profintelISS && NFSe->Servico.CodigoMunicipio != "3136702";
}

// Builds the identifier that AtributoDeclaracao and the inner Rps use later, so it has to run
// before the declaration is written. With number "15" and series "A" the first branch gives
// "rps15A", the one for proGovDigital "Rps15", the one for proBethav2 "rps15" and the last one
// "15A".
void TNFSeW_ABRASFv2::FormarId() {
  auto& n = *NFSe;
  const std::string numero = SomenteNumeros(n.IdentificacaoRps.Numero);
  const std::string& serie = n.IdentificacaoRps.Serie;
  const TnfseProvedor p = Provedor;
  std::string id;
  if (Em(p, {proDigifred, proISSe, proFiorilli, proPVH, proMitra, proSisPMJP, proNEAInformatica}))
    id = "rps" + numero + serie;
  else if (p == proSaatri)
    id = "RPS" + numero + serie + TipoRPSToStr(n.IdentificacaoRps.Tipo);
  else if (p == proISSDigital)
    id = SomenteNumeros(n.Prestador.Cnpj) + SomenteNumeros(n.Prestador.InscricaoMunicipal) +
         SomenteNumeros(n.NumeroLote) + numero;
  else if (Em(p, {proGovDigital, proABase, proSiam}))
    id = "Rps" + numero;
  else if (Em(p, {proBethav2, proSIAPNet, proMegaSoft}))
    id = "rps" + numero;
  else if (p == proNotaInteligente)
    id = numero;
  else if (p == ProTecnos) {
    // The number is parsed as a whole and falls back to 1 when it cannot be: stoll throws on text
    // without digits and on overflow, and the count of characters read catches a tail such as the
    // "A" of "12A".
    long long inteiro = 1;
    try {
      std::size_t lidos = 0;
      inteiro = std::stoll(n.IdentificacaoRps.Numero, &lidos);
      if (lidos != n.IdentificacaoRps.Numero.size()) inteiro = 1;
    } catch (const std::exception&) {
      inteiro = 1;
    }
    // A leading "1", the CNPJ and the number padded to 16 places: number 25 ends the identifier
    // with 0000000000000025.
    id = "1" + SomenteNumeros(n.Prestador.Cnpj) + fiscal::IntToStrZeros(inteiro, 16);
  } else if (Em(p, {proVirtual, proPronimv2, proSigep}))
    id.clear();
  else
    id = numero + serie;
  n.InfID.ID = id;
}

// The steps depend on each other: DefTipos before FormarAtributo, FormarId before the declaration,
// and the generator's options before the first amount.
void TNFSeW_ABRASFv2::GerarRps() {
  const TnfseProvedor p = Provedor;
  if (Em(p, {proDigifred, proSaatri, proGoiania, proISSDigital, pro4R, proGovDigital, proFiorilli, proCoplan,
             proProdata, proVirtual, proPVH, proLink3, proVitoria, ProTecnos, proSisPMJP, proSystemPro,
             proNEAInformatica, proNotaInteligente, proABase, proSH3, proSIAPNet, proAdm}))
    DefTipos = ServicoEnviar;
  FormarAtributo();
  // With a lot number filled, the attribute just formed is replaced by an Id holding the RPS
  // number, so this has to stay after FormarAtributo.
  if (Em(p, {proISSDigital, proNotaInteligente}) && !NFSe->NumeroLote.empty())
    Atributo = Atr("Id", NFSe->IdentificacaoRps.Numero);

  Gerador.Prefixo.clear();
  // For these providers the root tag is written bare, whatever Atributo holds.
  if (Em(p, {proNotaInteligente, proPronimv2, proTiplanv2, proElotech, proiiBrasilv2}))
    Gerador.wGrupo("Rps");
  else
    Gerador.wGrupo("Rps" + Atributo);
  FormarId();
  // Set before the declaration is generated, so that the option is already in force for all its
  // values.
  if (p == proPronimv2) Gerador.Opcoes.SuprimirDecimais = true;

  // Only the content uses Prefixo4. The prefix is cleared before the closing tag because the
  // opening one was written without it.
  Gerador.Prefixo = Prefixo4;
  GerarInfDeclaracaoPrestacaoServico();
  Gerador.Prefixo.clear();
  Gerador.wGrupo("/Rps");
  Gerador.gtAjustarRegistros(NFSe->InfID.ID);
}

// Gives the text appended to the declaration's opening tag, empty for a provider in none of the
// lists. It reads the identifier from the record, so FormarId must have run. For identifier "15A"
// the results range from "15A" to "dec15A" and "declaracao_15A".
std::string TNFSeW_ABRASFv2::AtributoDeclaracao() const {
  const auto& n = *NFSe;
  const TnfseProvedor p = Provedor;
  const std::string& id = n.InfID.ID;
  const std::string ns = std::string(" xmlns=\"") + kNameSpaceAbrasf + "\"";
  if (Em(p, {proWebISSv2, proDigifred, proISSe, proGovDigital, proFiorilli, proCoplan, proPVH, proVitoria, proMitra,
             proSisPMJP, proSystemPro, proEReceita, proNEAInformatica, proNotaInteligente, proABase, proBethav2,
             proActconv204, proSIAPNet, proBelford, proISSJoinville, proDesenvolve, proMegaSoft,
             proModernizacaoPublica, proSiapSistemas, proAbacov2}))
    return Atr(Identificador, id);
  if (p == proiiBrasilv2)
    return Atr(Identificador, n.Servico.CodigoMunicipio == "3550704" ? SomenteNumeros(id) : id);
  if (Em(p, {proDeISS, proRLZ, proSigCorp, proSimplISSv2})) return Atr(Identificador, "dec" + id);
  if (Em(p, {proSmarAPDABRASF, proSmarAPDv23})) return Atr(Identificador, "declaracao_" + id);
  // These two identify the declaration by the issuer's CNPJ and keep the RPS identifier for the
  // inner Rps group.
  if (Em(p, {proSaatri, proSiam})) return Atr(Identificador, "Declaracao_" + SomenteNumeros(n.Prestador.Cnpj));
  if (p == proVirtual) return Atr(Identificador, "");
  // Three providers also need the ABRASF namespace on this element. It follows the identifier for
  // the first two and comes before it for proTiplanv2.
  if (Em(p, {proISSDigital, ProTecnos})) return Atr(Identificador, id) + ns;
  if (p == proTiplanv2) return ns + Atr(Identificador, id);
  return {};
}

// The order of the calls is the order of the elements in the declaration. An inner Rps is written
// only when the record has an RPS type; the remaining parts are written either way.
void TNFSeW_ABRASFv2::GerarInfDeclaracaoPrestacaoServico() {
  auto& n = *NFSe;
  const TnfseProvedor p = Provedor;
  if (p == ProTecnos) Gerador.wGrupo("tcDeclaracaoPrestacaoServico");
  Gerador.wGrupo("InfDeclaracaoPrestacaoServico" + AtributoDeclaracao());
  // This provider gets the identifier as a child element as well as in the attribute.
  if (p == proSiapSistemas) Gerador.wCampo(tcStr, "#", "Id", 1, 15, 1, n.InfID.ID);

  // With trNone the service is declared without an RPS, and the status, issue date and substituted
  // RPS are left out along with the identification.
  if (n.IdentificacaoRps.Tipo != trNone) {
    std::string atributo;
    // The inner Rps needs its own identifier. For proISSDigital it is the lot number followed by
    // the RPS number, so lot 7 and number 15 give "715", while the declaration carries the longer
    // one with the CNPJ.
    if (p == proISSDigital)
      atributo = Atr(Identificador, SomenteNumeros(n.NumeroLote) + SomenteNumeros(n.IdentificacaoRps.Numero));
    else if (Em(p, {proSaatri, proSiam}))
      atributo = Atr(Identificador, n.InfID.ID);
    else if (p == proVirtual)
      atributo = Atr(Identificador, "");
    else if (!Em(p, {proDigifred, proISSe, proGovDigital, proFiorilli, proCoplan, proPVH, proVitoria, proMitra,
                     ProTecnos, proSisPMJP, proSystemPro, proEReceita, proNEAInformatica, proNotaInteligente,
                     proPronimv2, proABase, proBethav2, proSigep, proSIAPNet, proTiplanv2, proDesenvolve, proCenti,
                     proElotech, proMegaSoft, proSiapSistemas, proAbacov2}) &&
             !Identificador.empty())
      atributo = Atr(Identificador, "rps" + n.InfID.ID);
    Gerador.wGrupo("Rps" + atributo);
    GerarIdentificacaoRps();

    // This list gets the date alone, in 10 characters. A provider absent from it and from the two
    // branches below gets date and time in 19, so leaving a new provider out silently picks the
    // longer form.
    if (Em(p, {proWebISSv2, proSaatri, proISSDigital, proISSe, proGovDigital, proFiorilli, proCoplan, proProdata,
               proVirtual, proPVH, proVitoria, proMitra, proSisPMJP, proSystemPro, proEReceita, proNEAInformatica,
               proNotaInteligente, proPronimv2, proABase, proVersaTecnologia, proSiam, proBethav2, proActconv2,
               proFriburgo, proSmarAPDABRASF, proActconv201, proActconv204, proSH3, proSIAPNet, proBelford,
               proISSJoinville, proAsten, proELv2, proTiplanv2, proGiss, proDeISS, proTcheInfov2, proDataSmart,
               proDesenvolve, proRLZ, proSigCorp, proElotech, proiiBrasilv2, proSimplISSv2, proModernizacaoPublica,
               proFuturize, proAEG, proSiapSistemas, proAdm, proSmarAPDv23, proAbacov2}))
      Gerador.wCampo(tcDat, "#4", "DataEmissao", 10, 10, 1, n.DataEmissao, "Data de emissão");
    else if (p == proActconv202)
      Gerador.wCampo(n.Servico.CodigoMunicipio == "3101508" ? tcDatHor : tcDat, "#4", "DataEmissao",
                     n.Servico.CodigoMunicipio == "3101508" ? 19 : 10, n.Servico.CodigoMunicipio == "3101508" ? 19 : 10,
                     0, n.DataEmissao, "Data de emissão");
    else if (p == profintelISS) {
      // The reverse of the case above: here the special municipality takes the date alone and the
      // others date and time.
      const bool data = n.Servico.CodigoMunicipio == "3136702";
      Gerador.wCampo(data ? tcDat : tcDatHor, "#4", "DataEmissao", data ? 10 : 19, data ? 10 : 19, 0, n.DataEmissao,
                     "Data de emissão");
    } else
      Gerador.wCampo(tcDatHor, "#4", "DataEmissao", 19, 19, 1, n.DataEmissao, "Data de emissão");

    // proSigep gets a fixed status whatever the record says, and proMegaSoft gets none.
    if (p == proSigep)
      Gerador.wCampo(tcStr, "#9", "Status", 1, 2, 1, "CO", "Indicador de Status");
    else if (p != proMegaSoft)
      Gerador.wCampo(tcStr, "#9", "Status", 1, 1, 1, StatusRPSToStr(n.Status), "Indicador de Status");
    GerarRpsSubstituido();
    Gerador.wGrupo("/Rps");
  }

  // In the list form the services come before the competence; in the ordinary form the competence
  // comes first.
  if (FintelComLista()) {
    GerarListaServicos();
    // The competence text is passed on as held, with 10 to 19 characters allowed. When it is empty
    // the issue date, with its time, takes its place.
    if (!n.Competencia.empty())
      Gerador.wCampo(tcStr, "#4", "Competencia", 10, 19, 1, n.Competencia, "Competência");
    else
      Gerador.wCampo(tcDatHor, "#4", "Competencia", 19, 19, 1, n.DataEmissao, "Competência");
  } else {
    GerarCompetencia();
    // proSystemPro also writes a list, but it stays in the ordinary order and gets its competence
    // from GerarCompetencia.
    if (p == proSystemPro)
      GerarListaServicos();
    else
      GerarServico();
  }
  GerarPrestador();
  GerarTomador();
  GerarIntermediario();
  GerarConstrucaoCivil();
  GerarCamposDeclaracao();
  Gerador.wGrupo("/InfDeclaracaoPrestacaoServico");
  if (p == ProTecnos) Gerador.wGrupo("/tcDeclaracaoPrestacaoServico");
}

// proSigep gets no series and a fixed type, and proMegaSoft only the number. The number keeps its
// digits only.
void TNFSeW_ABRASFv2::GerarIdentificacaoRps() {
  const auto& r = NFSe->IdentificacaoRps;
  const TnfseProvedor p = Provedor;
  Gerador.wGrupo("IdentificacaoRps");
  Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, SomenteNumeros(r.Numero), "Numero do RPS");
  if (!Em(p, {proSigep, proMegaSoft})) Gerador.wCampo(tcStr, "#2", "Serie", 1, 5, 1, r.Serie, "Serie do RPS");
  if (p == proSigep)
    Gerador.wCampo(tcStr, "#3", "Tipo", 1, 2, 1, "R1", "Tipo do RPS");
  else if (p != proMegaSoft)
    Gerador.wCampo(tcStr, "#3", "Tipo", 1, 1, 1, TipoRPSToStr(r.Tipo), "Tipo do RPS");
  Gerador.wGrupo("/IdentificacaoRps");
}

void TNFSeW_ABRASFv2::GerarRpsSubstituido() {
  const auto& r = NFSe->RpsSubstituido;
  // With no number there is no substituted RPS, and nothing is opened. The provider makes no
  // difference here.
  if (r.Numero.empty()) return;
  Gerador.wGrupo("RpsSubstituido");
  Gerador.wCampo(tcStr, "#10", "Numero", 1, 15, 1, SomenteNumeros(r.Numero), "Numero do RPS Substituido");
  Gerador.wCampo(tcStr, "#11", "Serie", 1, 5, 1, r.Serie, "Serie do RPS Substituido");
  Gerador.wCampo(tcStr, "#12", "Tipo", 1, 1, 1, TipoRPSToStr(r.Tipo), "Tipo do RPS Substituido");
  Gerador.wGrupo("/RpsSubstituido");
}

// Uses the record's Competencia when it is filled and the issue date otherwise. Each case has its
// own provider lists, so a change of format for one provider usually has to be made in both
// halves.
void TNFSeW_ABRASFv2::GerarCompetencia() {
  const auto& n = *NFSe;
  const TnfseProvedor p = Provedor;
  // These three providers do not get the element at all.
  if (Em(p, {proGoiania, proSigep, proMegaSoft})) return;
  const char* d = "Competência";
  if (!n.Competencia.empty()) {
    const std::string& c = n.Competencia;
    // The same text is sent with different types: as plain text of 10 characters here, as a date
    // in the next list, as date and time in the third, and as text of 19 for whoever is left.
    if (Em(p, {proISSDigital, proVirtual, proPVH, proMitra, proSisPMJP, proSystemPro, proEReceita, proNEAInformatica}))
      Gerador.wCampo(tcStr, "#4", "Competencia", 10, 10, 1, c, d);
    else if (Em(p, {proWebISSv2, proGovDigital, proNotaInteligente, proPronimv2, proABase, proVersaTecnologia,
                    proBethav2, proFriburgo, proSmarAPDABRASF, proActconv202, proActconv204, proSH3, proSIAPNet,
                    proBelford, proISSJoinville, proAsten, proELv2, proTiplanv2, proGiss, proDeISS, proTcheInfov2,
                    proDataSmart, proDesenvolve, proRLZ, proSigCorp, proElotech, proiiBrasilv2, proSimplISSv2,
                    proModernizacaoPublica, proFuturize, proSiapSistemas, proAdm, proSmarAPDv23, proAbacov2}))
      Gerador.wCampo(tcDat, "#4", "Competencia", 10, 10, 1, c, d);
    else if (Em(p, {proDigifred, ProTecnos, proCenti}))
      Gerador.wCampo(tcDatHor, "#4", "Competencia", 19, 19, 0, c, d);
    else if (p == profintelISS)
      Gerador.wCampo(tcDat, "#4", "Competencia", 10, 10, 0, c, d);
    else
      Gerador.wCampo(tcStr, "#4", "Competencia", 19, 19, 1, c, d);
    return;
  }
  // Without a competence the issue date is used: with its time and occurrence 0 for this list, as
  // a date alone for the others.
  if (Em(p, {proActconv2, proDigifred, pro4R, ProTecnos, proSafeWeb, proCenti}))
    Gerador.wCampo(tcDatHor, "#4", "Competencia", 19, 19, 0, n.DataEmissao, d);
  else if (p == profintelISS)
    Gerador.wCampo(tcDat, "#4", "Competencia", 10, 10, 0, n.DataEmissao, d);
  else
    Gerador.wCampo(tcDat, "#4", "Competencia", 10, 10, 1, n.DataEmissao, d);
}

// The document number is always wrapped in CpfCnpj and classed by length: more than 11 digits goes
// out as Cnpj, the rest as Cpf.
void TNFSeW_ABRASFv2::GerarPrestador() {
  const auto& pr = NFSe->Prestador;
  const TnfseProvedor p = Provedor;
  const std::string cnpj = SomenteNumeros(pr.Cnpj);
  Gerador.wGrupo("Prestador");
  Gerador.wGrupo("CpfCnpj");
  if (cnpj.size() > 11)
    Gerador.wCampo(tcStr, "#34", "Cnpj", 14, 14, 1, cnpj, "CNPJ(MF)");
  else
    Gerador.wCampo(tcStr, "#34", "Cpf", 11, 11, 1, cnpj, "CPF");
  Gerador.wGrupo("/CpfCnpj");
  // The name comes from PrestadorServico, while the other fields of this group come from
  // Prestador, so both parts of the record must be filled for ProTecnos.
  if (p == ProTecnos)
    Gerador.wCampo(tcStr, "#35", "RazaoSocial", 1, 15, 1, NFSe->PrestadorServico.RazaoSocial, "Razão Social ou Nome");
  Gerador.wCampo(tcStr, "#35", "InscricaoMunicipal", 1, 15, 0, pr.InscricaoMunicipal, "Inscrição Municipal");
  if (p == proAsten) Gerador.wCampo(tcStr, "#35", "Token", 1, 50, 0, pr.Token);
  // For this provider and for proAdm the access data are elements of the RPS itself, so the
  // generated XML contains them and they must be in the record beforehand.
  if (p == proISSDigital) {
    Gerador.wCampo(tcStr, "#36", "Senha", 1, 255, 1, pr.Senha, "Senha");
    Gerador.wCampo(tcStr, "#37", "FraseSecreta", 1, 255, 1, pr.FraseSecreta, "Frase Secreta");
  }
  if (p == proAdm) {
    Gerador.wCampo(tcStr, "#36", "Key", 1, 255, 1, pr.Key, "Key");
    Gerador.wCampo(tcStr, "#37", "Auth", 1, 255, 1, pr.Auth, "Auth");
    Gerador.wCampo(tcStr, "#37", "RequestId", 1, 255, 1, pr.RequestId, "RequestId");
  }
  Gerador.wGrupo("/Prestador");
}

// The tag name is chosen once and kept in a variable, so that the opening and closing ends agree.
// An empty customer is settled first and returns before any group is opened.
void TNFSeW_ABRASFv2::GerarTomador() {
  const auto& t = NFSe->Tomador;
  const TnfseProvedor p = Provedor;
  // These five fields alone decide; a customer with only a municipal registration or a postal code
  // counts as empty.
  if (t.IdentificacaoTomador.CpfCnpj.empty() && t.RazaoSocial.empty() && t.Endereco.Endereco.empty() &&
      t.Contato.Telefone.empty() && t.Contato.Email.empty()) {
    // proGiss takes no element for an empty customer; the others get a single empty one, whose
    // name follows its own shorter provider list.
    if (p == proGiss) return;
    const bool servico = Em(p, {proVersaTecnologia, proSmarAPDABRASF, proAdm, proSmarAPDv23});
    Gerador.wCampo(tcStr, "#", servico ? "TomadorServico" : "Tomador", 0, 1, 1, "");
    return;
  }
  const std::string& mun = NFSe->Servico.CodigoMunicipio;
  // The name depends on the provider alone for the first list, on the data version for the two
  // Actcon ones and on the municipality for the last two. A provider matching none of these gets
  // Tomador.
  const bool servico =
      Em(p, {proNotaInteligente, proSmarAPDABRASF, proActconv204, proISSJoinville, proELv2, proGiss, proTcheInfov2,
             proiiBrasilv2, proSiapSistemas, proAdm, proAbacov2}) ||
      (Em(p, {proActconv2, proActconv201}) && VersaoDados == "2.01") || (p == profintelISS && mun != "3136702") ||
      (p == proVersaTecnologia && mun != "3115300");
  const std::string tag = servico ? "TomadorServico" : "Tomador";
  Gerador.wGrupo(tag);

  const std::string& uf = t.Endereco.UF;
  // The identification is written for a customer in Brazil, recognised by a filled UF other than
  // "EX". An empty UF passes for two providers only, so elsewhere a CPF without a UF is not
  // written.
  const bool considera = (!uf.empty() && uf != "EX") || (uf.empty() && Em(p, {proGoiania, proMegaSoft}));
  const auto& id = t.IdentificacaoTomador;
  if (considera && (!id.CpfCnpj.empty() || !id.InscricaoMunicipal.empty() || !id.InscricaoEstadual.empty())) {
    Gerador.wGrupo("IdentificacaoTomador");
    if (!id.CpfCnpj.empty()) {
      const std::string doc = SomenteNumeros(id.CpfCnpj);
      Gerador.wGrupo("CpfCnpj");
      if (doc.size() > 11)
        Gerador.wCampo(tcStr, "#36", "Cnpj", 14, 14, 1, doc, "CNPJ(MF)");
      else
        Gerador.wCampo(tcStr, "#36", "Cpf", 11, 11, 1, doc, "CPF");
      Gerador.wGrupo("/CpfCnpj");
    }
    Gerador.wCampo(tcStr, "#37", "InscricaoMunicipal", 1, 15, 0, id.InscricaoMunicipal, "Inscrição Municipal");
    if (p == proCoplan)
      Gerador.wCampo(tcStr, "#38", "InscricaoEstadual", 1, 30, 0, id.InscricaoEstadual, "Inscrição Estadual");
    Gerador.wGrupo("/IdentificacaoTomador");
  }
  // Two providers have a separate form for customers abroad, with NifTomador and an address group
  // of its own. For the rest a foreign address goes through the ordinary group.
  const bool exterior = Em(p, {proSmarAPDABRASF, proISSJoinville}) && uf == "EX";
  if (exterior) Gerador.wCampo(tcStr, "#38", "NifTomador", 1, 40, 0, t.NifTomador);
  Gerador.wCampo(tcStr, "#38", "RazaoSocial", 1, 115, 0, t.RazaoSocial, "Razão Social ou Nome");
  // The street decides whether there is an address; a postal code or district alone is not
  // written. The first ABRASF writer accepts any of six fields instead.
  if (!t.Endereco.Endereco.empty()) {
    if (exterior)
      GerarEnderecoExterior();
    else
      GerarEnderecoTomador();
  }
  GerarContatoTomador();
  if (p == proiiBrasilv2) {
    Gerador.wCampo(tcStr, "#", "AtualizaTomador", 1, 1, 1, SimNaoToStr(t.AtualizaTomador), "****");
    Gerador.wCampo(tcStr, "#", "TomadorExterior", 1, 1, 1, SimNaoToStr(t.TomadorExterior), "****");
  }
  Gerador.wGrupo("/" + tag);
}

// Called only with the street filled. The order and presence of Cep, Uf and CodigoPais change with
// the provider, while the other fields keep their places.
void TNFSeW_ABRASFv2::GerarEnderecoTomador() {
  const auto& e = NFSe->Tomador.Endereco;
  const TnfseProvedor p = Provedor;
  Gerador.wGrupo("Endereco");
  if (p == proSigep) {
    Gerador.wCampo(tcStr, "#39", "TipoLogradouro", 1, 50, 0, e.TipoLogradouro, "Logradouro");
    Gerador.wCampo(tcStr, "#39", "Logradouro", 1, 125, 0, e.Endereco, "Logradouro");
  } else {
    Gerador.wCampo(tcStr, "#39", "Endereco", 1, 125, 0, e.Endereco, "Logradouro");
  }
  Gerador.wCampo(tcStr, "#40", "Numero", 1, 10, 0, e.Numero, "Número");
  Gerador.wCampo(tcStr, "#41", "Complemento", 1, 60, p == ProTecnos ? 1 : 0, e.Complemento, "Complemento (Endereço)");
  Gerador.wCampo(tcStr, "#42", "Bairro", 1, 60, 0, e.Bairro, "Bairro");
  // proMegaSoft takes the postal code before the municipality and gets neither UF nor country; the
  // later Cep is skipped for it so that the element is not repeated.
  if (p == proMegaSoft) Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, 0, SomenteNumeros(e.CEP), "CEP");
  const std::string municipio = SomenteNumeros(e.CodigoMunicipio);
  Gerador.wCampo(tcStr, "#43", "CodigoMunicipio", 7, 7, 0, municipio, "Código do Município");
  if (p != proMegaSoft) Gerador.wCampo(tcStr, "#44", "Uf", 2, 2, 0, e.UF, "Sigla da UF");
  const bool semPais = Em(p, {proDigifred, proPronimv2, proSmarAPDABRASF, proActconv204, proSigep, proISSJoinville,
                              proELv2, proGiss, proTcheInfov2, proElotech, proiiBrasilv2, proMegaSoft,
                              proModernizacaoPublica, proSiapSistemas, proSmarAPDv23, proAbacov2});
  // Three of the providers in the list above do take the country when the municipality code is
  // 9999999, so the second test overrides the first: for proElotech, 9999999 writes CodigoPais and
  // any other code does not.
  const bool paisDoExterior = Em(p, {proPronimv2, proElotech, proModernizacaoPublica}) && municipio == "9999999";
  if (!semPais || paisDoExterior)
    Gerador.wCampo(tcInt, "#34", "CodigoPais", 4, 4, 0, std::int64_t{e.CodigoPais}, "Código do País");
  if (p != proMegaSoft)
    Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, Em(p, {proActconv204, proELv2}) ? 1 : 0, SomenteNumeros(e.CEP), "CEP");
  Gerador.wGrupo("/Endereco");
}

// The foreign form has a single text for the address and it is filled from the street alone.
// Number, complement and district are not sent, so they must be part of that text if they are
// wanted.
void TNFSeW_ABRASFv2::GerarEnderecoExterior() {
  const auto& e = NFSe->Tomador.Endereco;
  Gerador.wGrupo("EnderecoExterior");
  Gerador.wCampo(tcInt, "#34", "CodigoPais", 4, 4, 0, std::int64_t{e.CodigoPais}, "Código do País");
  Gerador.wCampo(tcStr, "#39", "EnderecoCompletoExterior", 1, 255, 0, e.Endereco, "Logradouro");
  Gerador.wGrupo("/EnderecoExterior");
}

void TNFSeW_ABRASFv2::GerarContatoTomador() {
  const auto& c = NFSe->Tomador.Contato;
  const TnfseProvedor p = Provedor;
  if (p == proMegaSoft) return;
  const std::string telefone = SomenteNumeros(c.Telefone);
  // ProTecnos gets the group even when phone and e-mail are both empty, and then with occurrence 1
  // for each. The others need at least one of the two.
  if (p != ProTecnos && c.Telefone.empty() && c.Email.empty()) return;
  const int occ = p == ProTecnos ? 1 : 0;
  Gerador.wGrupo("Contato");
  Gerador.wCampo(tcStr, "#46", "Telefone", 1, 11, occ, telefone, "Telefone");
  // The area code and the phone type go between the phone and the e-mail, for proSigep only.
  if (p == proSigep) {
    Gerador.wCampo(tcStr, "#048", "Ddd", 1, 3, 0, c.DDD, "DDD");
    Gerador.wCampo(tcStr, "#049", "TipoTelefone", 1, 2, 0, c.TipoTelefone, "Tipo Telefone");
  }
  Gerador.wCampo(tcStr, "#47", "Email", 1, 80, occ, c.Email, "Endereço de Email");
  Gerador.wGrupo("/Contato");
}

// A name or a document number opens the group. The identification comes before the name here, the
// reverse of the first ABRASF writer.
void TNFSeW_ABRASFv2::GerarIntermediario() {
  const auto& i = NFSe->IntermediarioServico;
  const TnfseProvedor p = Provedor;
  if (i.RazaoSocial.empty() && i.CpfCnpj.empty()) return;
  const std::string doc = SomenteNumeros(i.CpfCnpj);
  Gerador.wGrupo("Intermediario");
  Gerador.wGrupo("IdentificacaoIntermediario");
  Gerador.wGrupo("CpfCnpj");
  // proVirtual takes both elements, with the one that does not apply left empty. A 14-digit number
  // gives an empty Cpf and a filled Cnpj; the description is emptied along with the value.
  if (p == proVirtual) {
    Gerador.wCampo(tcStr, "#49", "Cpf", 11, 11, 1, doc.size() > 11 ? "" : doc, doc.size() > 11 ? "" : "CPF");
    Gerador.wCampo(tcStr, "#49", "Cnpj", 14, 14, 1, doc.size() > 11 ? doc : "", doc.size() > 11 ? "CNPJ(MF)" : "");
  } else if (doc.size() > 11) {
    Gerador.wCampo(tcStr, "#49", "Cnpj", 14, 14, 1, doc, "CNPJ(MF)");
  } else {
    Gerador.wCampo(tcStr, "#49", "Cpf", 11, 11, 1, doc, "CPF");
  }
  Gerador.wGrupo("/CpfCnpj");
  Gerador.wCampo(tcStr, "#50", "InscricaoMunicipal", 1, 15, p == proVirtual ? 1 : 0, i.InscricaoMunicipal,
                 "Inscrição Municipal");
  Gerador.wGrupo("/IdentificacaoIntermediario");
  Gerador.wCampo(tcStr, "#48", "RazaoSocial", 1, 115, Em(p, {proVirtual, proVersaTecnologia, proAdm}) ? 1 : 0,
                 i.RazaoSocial, "Razão Social ou Nome");
  Gerador.wGrupo("/Intermediario");
}

void TNFSeW_ABRASFv2::GerarConstrucaoCivil() {
  const auto& c = NFSe->ConstrucaoCivil;
  // The works code decides, except for ProTecnos, which gets the group even when it has no works
  // to declare.
  if (c.CodigoObra.empty() && Provedor != ProTecnos) return;
  Gerador.wGrupo("ConstrucaoCivil");
  Gerador.wCampo(tcStr, "#51", "CodigoObra", 1, 15, 1, c.CodigoObra, "Código da Obra");
  Gerador.wCampo(tcStr, "#52", "Art", 1, 15, 1, c.Art, "Arte");
  Gerador.wGrupo("/ConstrucaoCivil");
}

// Writes the flags and extra fields that close the declaration. Several elements have a general
// branch and a provider's own one, and the exclusion lists keep the two from both writing the same
// element.
void TNFSeW_ABRASFv2::GerarCamposDeclaracao() {
  const auto& n = *NFSe;
  const TnfseProvedor p = Provedor;
  if (p == proAdm)
    Gerador.wCampo(tcStr, "#5", "NaturezaOperacao", 1, 1, 1, NaturezaOperacaoToStr(n.NaturezaOperacao),
                   "Indicador de Natureza de Operação");
  // proiiBrasilv2 is left out here because its regime is handled by a branch of its own below.
  if (n.RegimeEspecialTributacao != retNenhum && !Em(p, {proSigep, proiiBrasilv2, proMegaSoft, proSiapSistemas}))
    Gerador.wCampo(tcStr, "#6", "RegimeEspecialTributacao", 1, 1, 0,
                   RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao), "Regime Especial de Tributação do ISSQN");
  // ProTecnos takes these flags in its own order, followed by the tax burden figures, which is why
  // the general branches below exclude it.
  if (p == ProTecnos) {
    Gerador.wCampo(tcStr, "#7", "NaturezaOperacao", 1, 1, 1, NaturezaOperacaoToStr(n.NaturezaOperacao),
                   "Indicador de Natureza de Operação");
    Gerador.wCampo(tcStr, "#8", "OptanteSimplesNacional", 1, 1, 1, SimNaoToStr(n.OptanteSimplesNacional),
                   "Indicador do Optante pelo Simples Nacional");
    Gerador.wCampo(tcStr, "#9", "IncentivoFiscal", 1, 1, 1, SimNaoToStr(n.IncentivadorCultural),
                   "Indicador de Incentivo Fiscal");
    const std::pair<const char*, double> carga[] = {
        {"PercentualCargaTributaria", n.PercentualCargaTributaria},
        {"ValorCargaTributaria", n.ValorCargaTributaria},
        {"PercentualCargaTributariaMunicipal", n.PercentualCargaTributariaMunicipal},
        {"ValorCargaTributariaMunicipal", n.ValorCargaTributariaMunicipal},
        {"PercentualCargaTributariaEstadual", n.PercentualCargaTributariaEstadual},
        {"ValorCargaTributariaEstadual", n.ValorCargaTributariaEstadual}};
    // The tag itself gives the maximum length: names starting with "Percentual" get 5 and the
    // amounts 15. A new entry in the table has to follow that naming.
    for (const auto& [tag, v] : carga)
      Gerador.wCampo(tcDe2, "#9", tag, 1, std::string_view(tag).starts_with("Percentual") ? 5 : 15, 1, v);
  }
  // For this municipality both values are fixed at "1" and the record is not consulted. In other
  // municipalities proiiBrasilv2 gets neither element.
  if (p == proiiBrasilv2 && n.Servico.CodigoMunicipio == "3550704") {
    Gerador.wCampo(tcStr, "#6", "RegimeEspecialTributacao", 1, 1, 0, "1", "Regime Especial de Tributação do ISSQN");
    Gerador.wCampo(tcStr, "#7", "OptanteSimplesNacional", 1, 1, 1, "1", "Indicador do Optante pelo Simples Nacional");
  }
  if (!Em(p, {proGoiania, ProTecnos, proSigep, proiiBrasilv2, proMegaSoft, proElotech})) {
    // proAdm uses inverted codes: yes is "0" and no is "1". The usual conversion would tell it the
    // opposite, so the same inversion appears in the next block.
    const std::string optante = p == proAdm ? (n.OptanteSimplesNacional == snSim ? "0" : "1")
                                            : SimNaoToStr(n.OptanteSimplesNacional);
    Gerador.wCampo(tcStr, "#7", "OptanteSimplesNacional", 1, 1, 1, optante,
                   "Indicador do Optante pelo Simples Nacional");
  }
  // This list differs from the previous one by proElotech, which gets no Simples Nacional flag but
  // does get this one. For proAdm the element also has another name.
  if (!Em(p, {proGoiania, ProTecnos, proSigep, proiiBrasilv2, proMegaSoft})) {
    if (p == proAdm)
      Gerador.wCampo(tcStr, "#8", "IncentivadorCultural", 1, 1, 1, n.IncentivadorCultural == snSim ? "0" : "1",
                     "Indicador de Incentivo Fiscal");
    else
      Gerador.wCampo(tcStr, "#8", "IncentivoFiscal", 1, 1, 1, SimNaoToStr(n.IncentivadorCultural),
                     "Indicador de Incentivo Fiscal");
  }
  if (p == ProTecnos) Gerador.wCampo(tcStr, "#9", "OutrasInformacoes", 0, 255, 0, n.OutrasInformacoes, "Outras Informações");
  if (Em(p, {proSmarAPDABRASF, proActconv204, proISSJoinville, proELv2, proSmarAPDv23}))
    Gerador.wCampo(tcStr, "#9", "InformacoesComplementares", 0, 2000, 0, n.InformacoesComplementares,
                   "Outras Informações");
  // Second half of the list form: the items were written near the top of the declaration and their
  // totals come here, after the flags.
  if (FintelComLista()) GerarValoresServico();
  if (p == proISSDigital)
    Gerador.wCampo(tcStr, "#9", "Producao", 1, 1, 1, SimNaoToStr(n.Producao), "Identificação do Ambiente");
  if (p == ProTecnos) {
    // Apart from the UF and the city code, which come from the provider's address, these fields
    // are constants and do not reflect the record. NumeroParcelas, for one, is "0" even when there
    // are instalments.
    Gerador.wCampo(tcStr, "#1", "TipoNota", 1, 1, 1, "1", "Tipo da Nota");
    Gerador.wCampo(tcStr, "#44", "SiglaUF", 2, 2, 0, n.PrestadorServico.Endereco.UF, "Sigla da UF");
    Gerador.wCampo(tcStr, "#4", "IdCidade", 7, 7, 1, n.PrestadorServico.Endereco.CodigoMunicipio, "Código do Município");
    Gerador.wCampo(tcStr, "#1", "EspecieDocumento", 1, 1, 1, "0", "Espécie do Documento");
    Gerador.wCampo(tcStr, "#1", "SerieTalonario", 1, 1, 1, "0", "Série do Talonário");
    Gerador.wCampo(tcStr, "#1", "FormaPagamento", 1, 1, 1, "0", "Forma de Pagamento");
    Gerador.wCampo(tcStr, "#1", "NumeroParcelas", 1, 1, 1, "0", "Número de Parcelas");
  }
  // The count is tested here because GerarQuartos opens its group without looking, and an empty
  // list would leave an empty Quartos element.
  if (p == proiiBrasilv2 && n.Quartos.Count() > 0) GerarQuartos();
}

// Writes one Quarto for each entry, in the order of the list. Every field has occurrence 1, so the
// record should hold complete entries.
void TNFSeW_ABRASFv2::GerarQuartos() {
  Gerador.wGrupo("Quartos");
  for (const auto& q : NFSe->Quartos) {
    Gerador.wGrupo("Quarto");
    Gerador.wCampo(tcInt, "#1", "CodigoInternoQuarto", 1, 9, 1, std::int64_t{q.CodigoInternoQuarto},
                   "Codigo Interno do Quarto");
    Gerador.wCampo(tcInt, "#1", "QtdHospedes", 1, 9, 1, std::int64_t{q.QtdHospedes}, "Quantidade de Hóspedes");
    Gerador.wCampo(tcDat, "#1", "CheckIn", 10, 10, 1, q.CheckIn, "Data de Entrada");
    Gerador.wCampo(tcInt, "#1", "QtdDiaria", 1, 9, 1, std::int64_t{q.QtdDiarias}, "Quantidade de Diarias");
    Valor("#1", "ValorDiaria", 1, 15, 1, q.ValorDiaria, "Valor da Diaria");
    Gerador.wGrupo("/Quarto");
  }
  Gerador.wGrupo("/Quartos");
}

}  // namespace nfse::legado
