// The writer frame (outer elements, access key, group order) and the identification and
// party groups.
#include "fiscal/nfe/fscNFeW.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/fscNFeTXT.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

namespace {
// Wraps the text in double quotes for use as an attribute value. Nothing is escaped here, so free
// text has to be escaped before the call, as is done for the Id of infProt.
std::string aspas(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A date-time of the note with its offset: the one a read note carried, or the state's.
std::string dataHoraNota(int cUF, const rtl::DateTime& dh, const std::string& fuso) {
  return fuso.empty() ? DataHoraComFusoUF(cUF, dh) : DataHoraComFuso(fuso, dh);
}
}  // namespace

TNFeW::TNFeW(TNFe& nfe) : NFe(nfe) {
  // Several entries repeat how the opening texts built in GerarXml begin, such as "NFe xmlns" and
  // "infNFe versao". If the first attribute of one of those elements changes there, keep this list
  // in step.
  Gerador.FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
  Gerador.Opcoes.QuebraLinha = ";";
}

// Takes the digits of the current Id, so it gives the key-based name once the Id is set, which
// GerarXml does. With an empty Id the result is just "-nfe.xml".
std::string TNFeW::ObterNomeArquivo() const { return SomenteNumeros(NFe.infNFe.ID) + "-nfe.xml"; }

// Decides from the option and the environment of the note whether a tag is forced. An option
// outside the three listed cases forces nothing.
bool TNFeW::forcarTag(TForcarGeracaoTag opcao) const {
  switch (opcao) {
    case fgtSempre: return true;
    case fgtSomenteProducao: return NFe.Ide.tpAmb == taProducao;
    case fgtSomenteHomologacao: return NFe.Ide.tpAmb == taHomologacao;
    default: return false;
  }
}

void TNFeW::campo(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
                  const Variant& v, const char* descricao) {
  Gerador.wCampo(tipo, id, tag, min, max, occ, v, descricao);
}

// The common path for decimal values: valor, taxa and pct2 differ in the type and size limits they
// pass on to it.
void TNFeW::dec(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
                rtl::Decimal v, const char* descricao) {
  // The exact decimal text: the field writer formats it to the type's places.
  Gerador.wCampo(tipo, id, tag, min, max, occ, v.plain(4), descricao);
}

void TNFeW::valor(const char* id, const char* tag, int occ, rtl::Decimal v, const char* descricao) {
  dec(tcDe2, id, tag, 1, 15, occ, v, descricao);
}

void TNFeW::taxa(const char* id, const char* tag, int occ, rtl::Decimal v, const char* descricao) {
  // FUsar_tcDe4 is set by GerarXml from the layout version, so rates depend on that having run.
  // The size limit moves with the type: a rate of 18 takes 5 characters with two places (18.00)
  // and 7 with four (18.0000).
  if (FUsar_tcDe4)
    dec(tcDe4, id, tag, 1, 7, occ, v, descricao);
  else
    dec(tcDe2, id, tag, 1, 5, occ, v, descricao);
}

void TNFeW::pct2(const char* id, const char* tag, int occ, rtl::Decimal v, const char* descricao) {
  dec(tcDe2, id, tag, 1, 5, occ, v, descricao);
}

void TNFeW::limite(std::size_t quantidade, std::size_t maximo, const char* id, const char* tag,
                   const char* descricao) {
  // The limit itself is allowed: with a maximum of 10, ten entries pass and the eleventh raises
  // the alert. Nothing is cut, because the callers have already written the groups when they call
  // this.
  if (quantidade > maximo)
    Gerador.wAlerta(id, tag, descricao,
                    "Número de ocorrências maior que o máximo permitido - Máximo " +
                        std::to_string(maximo));
}

// Runs in three stages: it derives the access key and stores it in the note, resets the writer's
// buffers, then writes the elements from the outside in. The note is changed on the way: its Id,
// cDV, cNF and signature URI are set here, and GerarGrupoDest may set indIEDest. The result says
// whether the alert list stayed empty; an alert does not stop the writing, so the text is produced
// in either case.
bool TNFeW::GerarXml() {
  // The return value is read from this list, so alerts left from an earlier call must go first.
  Gerador.ListaDeAlertas.clear();
  // taxa reads this flag, so it has to be set before any group is written.
  FUsar_tcDe4 = versao() >= 3.10;
  // VersaoStr is the whole attribute, as its use in the opening tags shows. In versao="4.00" the
  // first 8 characters are versao=" and the next 4 are the number, 4.00.
  FVersao = NFe.infNFe.VersaoStr().substr(8, 4);

  // A filled Avulsa.CNPJ takes the place of the issuer's document in the key. The blank test is
  // the same one GerarGrupoAvulsa uses, so the key and the avulsa group follow the same decision.
  const std::string documento = Trim(NFe.Avulsa.CNPJ).empty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
  int tpEmis = 0;
  // The key needs the numeric form of the emission type, which is read back from its XML text. If
  // that text is not a number, 0 goes into the key.
  if (auto n = LerInteiro(TipoEmissaoToStr(NFe.Ide.tpEmis))) tpEmis = static_cast<int>(*n);
  FChaveNFe = GerarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, documento, NFe.Ide.serie, NFe.Ide.nNF,
                               tpEmis, NFe.Ide.cNF, NFe.Ide.modelo);
  // The key follows the fields. A note that already has an Id of its own (read from a
  // document, or keyed by an earlier write) and fields that make another key is not
  // re-keyed in silence: the writer says so. A caller that changed the fields on purpose
  // clears the Id first.
  const std::string idAnterior = NFe.infNFe.ID;
  // Must be worked out before the next line overwrites the Id; the alert itself waits until infNFe
  // is open. An empty Id counts as a first write and raises nothing. The comparison is on the full
  // text, so an Id stored without the "NFe" prefix also counts as different.
  const bool idDivergente = !idAnterior.empty() && idAnterior != "NFe" + FChaveNFe;
  NFe.infNFe.ID = "NFe" + FChaveNFe;
  // Both values are taken from the Id just stored, so this has to follow that assignment.
  // GerarGrupoIde later writes cDV from the note. Storing cNF back means that a second call builds
  // its key from the same code.
  NFe.Ide.cDV = DigitoVerificadorDaChave(NFe.infNFe.ID);
  NFe.Ide.cNF = CodigoNumericoDaChave(NFe.infNFe.ID);

  // Clearing comes first so that a layout loaded by an earlier call does not remain when TXT is no
  // longer asked for. ObterLayoutTXT also returns an empty layout for a version text it does not
  // know.
  Gerador.LayoutArquivoTXT.clear();
  if (Opcoes.GerarTXTSimultaneamente) Gerador.LayoutArquivoTXT = ObterLayoutTXT(FVersao);
  // The output buffers are emptied so that the same writer can be run again without appending to
  // its previous text.
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ArquivoFormatoTXT.clear();

  const std::string xmlns = std::string("xmlns=") + aspas(kNamespaceNFe);
  // The protocol number decides whether the note is wrapped in nfeProc. The same flag closes the
  // wrapper at the end, so the opening and closing tags stay paired.
  const bool comProtocolo = !NFe.procNFe.nProt.empty();
  if (comProtocolo) Gerador.wGrupo("nfeProc " + NFe.infNFe.VersaoStr() + " " + xmlns, "");
  Gerador.wGrupo("NFe " + xmlns, "");
  Gerador.wGrupo("infNFe " + NFe.infNFe.VersaoStr() + " Id=" + aspas(NFe.infNFe.ID), "");
  if (idDivergente)
    Gerador.wAlerta("A03", "Id", "Identificador da TAG a ser assinada",
                    "O Id da nota (" + idAnterior + ") não confere com os seus campos, que formam a chave " +
                        NFe.infNFe.ID);
  GerarInfNFe();
  Gerador.wGrupo("/infNFe");

  // The supplement hangs on the QR code: without one, urlChave is not written either.
  if (!NFe.infNFeSupl.qrCode.empty()) {
    Gerador.wGrupo("infNFeSupl");
    std::string qr = NFe.infNFeSupl.qrCode;
    // A QR address without "?p=" is wrapped in CDATA, because its query may hold "&", which is not
    // allowed bare in XML text. The closing false on these fields differs from the other field
    // calls, which go through campo.
    if (qr.find("?p=") == std::string::npos) qr = "<![CDATA[" + qr + "]]>";
    Gerador.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, qr,
                   "Texto com o QR-Code impresso no DANFE NFC-e.", false);
    if (versao() >= 4.00)
      Gerador.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, NFe.infNFeSupl.urlChave,
                     "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
    Gerador.wGrupo("/infNFeSupl");
  }

  const TSignature& s = NFe.signature;
  // The two flags are not opposites. A signature with a digest but no certificate is neither
  // filled nor empty, so of the three options tested below just taSempre writes it.
  const bool preenchida =
      !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  const bool vazia = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  const bool assinatura = Opcoes.GerarTagAssinatura == taSempre ||
                          (Opcoes.GerarTagAssinatura == taSomenteSeAssinada && preenchida) ||
                          (Opcoes.GerarTagAssinatura == taSomenteParaNaoAssinada && vazia);
  if (assinatura) {
    // The signature points at the Id of infNFe. The Id is "NFe" plus the key, so "#NFe" plus its
    // digits gives "#" followed by that Id. It must be set before GerarXML is called on the
    // signature.
    NFe.signature.URI = "#NFe" + SomenteNumeros(NFe.infNFe.ID);
    // The signature has a writer of its own, so the indentation setting is copied to it and its
    // alerts are reset before use. Its finished text is then inserted whole, after infNFe and
    // infNFeSupl and before NFe closes.
    NFe.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    NFe.signature.Gerador.ListaDeAlertas.clear();
    NFe.signature.GerarXML();
    Gerador.wTexto(NFe.signature.Gerador.ArquivoFormatoXML);
  }
  Gerador.wGrupo("/NFe");

  if (comProtocolo) {
    const TProcNFe& p = NFe.procNFe;
    // From 3.10 the receipt time carries an offset, the one that was read or the state's. Earlier
    // layouts have no offset, so the time is first adjusted for the state and then written without
    // one.
    const std::string dh = versao() >= 3.10
                               ? dataHoraNota(NFe.Ide.cUF, p.dhRecbto, p.dhRecbtoFuso)
                               : DataHoraSemFuso(AjustarDataHoraUF(NFe.Ide.cUF, p.dhRecbto));
    // The protocol is assembled as plain text and handed over through wTexto instead of field by
    // field, so each free text must be escaped here.
    auto e = [](const std::string& x) { return EscaparTextoXML(x); };
    std::string t = "<protNFe " + NFe.infNFe.VersaoStr() + "><infProt" +
                    (p.Id.empty() ? std::string() : " Id=" + aspas(e(p.Id))) + ">";
    t += "<tpAmb>" + TipoAmbienteToStr(p.tpAmb) + "</tpAmb>";
    t += "<verAplic>" + e(p.verAplic) + "</verAplic>";
    t += "<chNFe>" + e(p.chNFe) + "</chNFe>";
    t += "<dhRecbto>" + dh + "</dhRecbto>";
    t += "<nProt>" + e(p.nProt) + "</nProt>";
    t += "<digVal>" + e(p.digVal) + "</digVal>";
    t += "<cStat>" + std::to_string(p.cStat) + "</cStat>";
    t += "<xMotivo>" + e(p.xMotivo) + "</xMotivo>";
    // cMsg and xMsg go out as a pair when either is present, so a message without a code is
    // written with cMsg 0.
    if (p.cMsg > 0 || !p.xMsg.empty())
      t += "<cMsg>" + std::to_string(p.cMsg) + "</cMsg><xMsg>" + e(p.xMsg) + "</xMsg>";
    t += "</infProt></protNFe>";
    Gerador.wTexto(t);
    Gerador.wGrupo("/nfeProc");
  }

  Gerador.gtAjustarRegistros(NFe.infNFe.ID);
  // True means that no alert was raised by this writer.
  return Gerador.ListaDeAlertas.empty();
}

// The calls follow the element order of the layout, which the XML schema fixes as a sequence, so
// they cannot be rearranged freely. The version and model tests here decide whether a whole group
// appears; the groups called without a test make their own decisions.
void TNFeW::GerarInfNFe() {
  const double v = versao();
  const int modelo = NFe.Ide.modelo;
  GerarGrupoIde();
  GerarGrupoEmit();
  GerarGrupoAvulsa();
  // The recipient may be left out just for model 65, and then only when there is no CNPJ/CPF, no
  // foreign document and no "EX" address. A model 55 note gets the dest group even when these are
  // blank.
  const bool semDest = NFe.Dest.CNPJCPF.empty() && NFe.Dest.idEstrangeiro.empty() &&
                       NFe.Dest.EnderDest.UF != "EX" && modelo == 65;
  if (!semDest) GerarGrupoDest();
  GerarGrupoRetirada();
  GerarGrupoEntrega();
  GerarGrupoAutXML();
  GerarGrupoDet();
  GerarGrupoTotal();
  GerarTransp();
  GerarCobr();
  // Payment depends on model and version: a 3.10 note of model 65 has it, a 3.10 note of model 55
  // does not, and from 4.00 both do.
  if ((v >= 3.00 && modelo != 55) || v >= 4.00) GerarPag();
  if (v >= 4.00) GerarInfIntermed();
  GerarInfAdic();
  GerarExporta();
  GerarCompra();
  GerarCana();
  if (v >= 4.00) GerarInfRespTec();
}

// Works on the caller's variables. The callers pass local copies, so the address stored in the
// note keeps its own values.
void TNFeW::AjustarMunicipioUF(int cPais, std::string& uf, std::string& xMun, int& cMun) {
  // A country other than 1058 (Brazil) replaces the whole place with the fixed foreign values,
  // whatever was filled in. This happens even when normalising is switched off.
  if (cPais != 1058) {
    cMun = 9999999;
    xMun = "EXTERIOR";
    uf = "EX";
  }
  if (!Opcoes.NormatizarMunicipios) return;
  // One missing half is looked up from the other: the code from the name and state, or the name
  // from the code. If both are present they are left alone. The tests for "EXTERIOR" and 9999999
  // keep foreign places out of the municipality table.
  if (cMun == 0 && xMun != "EXTERIOR") {
    cMun = ObterCodigoMunicipio(xMun, uf, Opcoes.PathArquivoMunicipios);
  } else if (xMun.empty() && cMun != 9999999) {
    xMun = ObterMunicipioPorCodigo(cMun, uf, Opcoes.PathArquivoMunicipios, true);
  }
}

// ---- ide ---------------------------------------------------------------------------

void TNFeW::GerarGrupoIde() {
  const TIde& ide = NFe.Ide;
  const double v = versao();
  Gerador.wGrupo("ide", "B01");
  campo(tcInt, "B02", "cUF", 2, 2, 1, std::int64_t{ide.cUF}, "Código do UF (Unidade da Federação)");
  if (!ValidarCodigoUF(ide.cUF))
    Gerador.wAlerta("B02", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
  // Written from the key and not from ide.cNF, so the field and the Id cannot disagree. It is
  // padded to 8 digits: code 1234 becomes 00001234.
  campo(tcStr, "B03", "cNF", 8, 8, 1,
        IntToStrZeros(CodigoNumericoDaChave(NFe.infNFe.ID), 8), "Número da Nota Fiscal Eletrônica");
  campo(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
  if (v < 4.00)
    campo(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
          "Indicador da forma de pagamento");
  campo(tcInt, "B06", "mod", 2, 2, 1, std::int64_t{ide.modelo}, "Modelo");
  campo(tcInt, "B07", "serie", 1, 3, 1, std::int64_t{ide.serie}, "Série do Documento Fiscal");
  campo(tcInt, "B08", "nNF", 1, 9, 1, std::int64_t{ide.nNF}, "Número do Documento Fiscal");
  // Layouts before 3.00 keep date and time in separate fields. From 3.00 they are one text with
  // offset, 25 characters long, as in 2024-05-10T08:30:00-03:00.
  if (v < 3.00) {
    campo(tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
    campo(tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt,
          "Data de saída ou entrada da mercadoria/produto");
    // The exit time makes sense only with an exit date, so without the date it is skipped.
    if (!ide.dSaiEnt.isNull())
      campo(tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt,
            "Hora de saída ou entrada da mercadoria/produto");
  } else {
    campo(tcStr, "B09", "dhEmi", 25, 25, 1, dataHoraNota(ide.cUF, ide.dEmi, ide.dEmiFuso), "Data de emissão");
    // In these layouts the exit date is limited to model 55; for other models a filled dSaiEnt is
    // not written.
    if (ide.modelo == 55 && !ide.dSaiEnt.isNull())
      campo(tcStr, "B10", "dhSaiEnt", 25, 25, 0, dataHoraNota(ide.cUF, ide.dSaiEnt, ide.dSaiEntFuso),
            "Data de saída ou entrada da mercadoria/produto");
  }
  campo(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToStr(ide.tpNF), "Tipo do Documento Fiscal");
  if (v >= 3.00)
    campo(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação");
  campo(tcInt, "B12", "cMunFG", 7, 7, 1, std::int64_t{ide.cMunFG}, "Código do Município FG");
  if (!CodigoMunicipioValido(ide.cMunFG))
    Gerador.wAlerta("B12", "cMunFG", "Código do Município FG", "Conteúdo inválido");
  // The references change place with the layout: before 3.00 they follow cMunFG, from 3.00 they
  // close the ide group. Exactly one of the two calls runs for a given version.
  if (v < 3.00) {
    GerarGrupoNFref();
    // Puts the level back to that of ide after the nested reference groups, for the ide fields
    // still to come.
    Gerador.IDNivel = "B01";
  }
  campo(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
        "Formato de Impressão do Documento Auxiliar");
  campo(tcStr, "B22", "tpEmis", 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), "Forma de Emissão do DF-e");
  campo(tcInt, "B23", "cDV", 1, 1, 1, std::int64_t{ide.cDV}, "Digito Verificador");
  campo(tcStr, "B24", "tpAmb", 1, 1, 1, TipoAmbienteToStr(ide.tpAmb), "Identificação do Ambiente");
  campo(tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeToStr(ide.finNFe),
        "Finalidade de emissão da NFe");
  if (v >= 3.00) {
    campo(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
          "Indicador de Operação com Consumidor Final");
    campo(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
          "Indicador de Presença do Consumidor Final");
  }
  // The field is optional, and iiSemOperacao is passed as empty text so that it counts as not
  // filled.
  if (v >= 4.00)
    campo(tcStr, "B25b", "indIntermed", 1, 1, 0,
          ide.indIntermed == iiSemOperacao ? std::string() : IndIntermedToStr(ide.indIntermed),
          "Indicador de Intermediador/marketplace");
  campo(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi),
        "Processo de emissão do DF-e");
  campo(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do Processo de emissão do DF-e");
  // Either value is enough to open the contingency pair, and then both are passed as required
  // fields. A justification without a date therefore still brings dhCont along.
  if (!ide.dhCont.isNull() || !ide.xJust.empty()) {
    // 19 characters is the date and time without offset; the 25 of the later layouts adds six,
    // such as -03:00.
    if (v < 3.00)
      campo(tcStr, "B28", "dhCont", 19, 19, 1, DataHoraSemFuso(ide.dhCont),
            "Data e Hora de entrada em contingencia");
    else
      campo(tcStr, "B28", "dhCont", 25, 25, 1, dataHoraNota(ide.cUF, ide.dhCont, ide.dhContFuso),
            "Data e Hora de entrada em contingencia");
    campo(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa de entrada em contingencia");
  }
  if (v >= 3.00) {
    GerarGrupoNFref();
    Gerador.IDNivel = "B01";
  }
  Gerador.wGrupo("/ide");
}

// Each entry becomes one NFref element, and its filled members decide what goes inside. Numbered
// references count as filled when nNF is above 0, ECF references when nCOO has text.
void TNFeW::GerarGrupoNFref() {
  for (const auto& r : NFe.Ide.NFref) {
    // The reference to a signed note came with layout 4.00: before it such a reference is left out.
    if (versao() < 4.00 && r.refNFe.empty() && !r.refNFeSig.empty()) continue;
    Gerador.wGrupo("NFref", "B12a");
    if (!r.refNFe.empty() || !r.refNFeSig.empty()) GerarGrupoRefNFe(r);
    if (r.RefNF.nNF > 0) GerarGrupoRefNF(r.RefNF);
    if (r.RefNFP.nNF > 0) GerarGrupoRefNFP(r.RefNFP);
    if (!r.refCTe.empty()) GerarGrupoRefCTe(r);
    if (!r.RefECF.nCOO.empty()) GerarGrupoRefECF(r.RefECF);
    Gerador.wGrupo("/NFref");
  }
  limite(NFe.Ide.NFref.Count(), 999, "B12a", "NFref", "Quantidade de Documento Fiscal");
}

void TNFeW::GerarGrupoRefNFe(const TNFrefCollectionItem& r) {
  // refNFe wins when both keys are set; refNFeSig is written only in its absence. The caller makes
  // sure that at least one is filled.
  if (!r.refNFe.empty()) {
    campo(tcEsp, "B13", "refNFe", 44, 44, 1, SomenteNumeros(r.refNFe),
          "Chave de acesso das NF-e referenciadas");
    if (!ValidarChaveAcesso(r.refNFe))
      Gerador.wAlerta("B13", "refNFe", "Chave de acesso das NF-e referenciadas", "Conteúdo inválido");
  } else {
    campo(tcEsp, "B13", "refNFeSig", 44, 44, 1, SomenteNumeros(r.refNFeSig),
          "Chave de acesso das NF-e referenciadas");
  }
}

void TNFeW::GerarGrupoRefNF(const TRefNF& r) {
  Gerador.wGrupo("refNF", "B14");
  campo(tcInt, "B15", "cUF", 2, 2, 1, std::int64_t{r.cUF}, "Código do UF (Unidade da Federação)");
  if (!ValidarCodigoUF(r.cUF))
    Gerador.wAlerta("B15", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
  campo(tcEsp, "B16", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
  if (!ValidarAnoMes(r.AAMM)) Gerador.wAlerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
  Gerador.wCampoCNPJ("B17", r.CNPJ, 1058, true);
  campo(tcInt, "B18", "mod", 2, 2, 1, std::int64_t{r.modelo}, "Modelo");
  // The accepted models depend on the layout version, so the same reference can pass in one
  // version and raise an alert in another.
  if (!ModeloNFRefValido(r.modelo, versao()))
    Gerador.wAlerta("B18", "mod", "Modelo", "Modelo de documento inválido");
  campo(tcInt, "B19", "serie", 1, 3, 1, std::int64_t{r.serie}, "Série do Documento Fiscal");
  campo(tcInt, "B20", "nNF", 1, 9, 1, std::int64_t{r.nNF}, "Número do Documento Fiscal");
  Gerador.wGrupo("/refNF");
}

void TNFeW::GerarGrupoRefNFP(const TRefNFP& r) {
  Gerador.wGrupo("refNFP", "B20a");
  campo(tcInt, "B20b", "cUF", 2, 2, 1, std::int64_t{r.cUF}, "Código do UF (Unidade da Federação)");
  if (!ValidarCodigoUF(r.cUF))
    Gerador.wAlerta("B20b", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
  campo(tcEsp, "B20c", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
  if (!ValidarAnoMes(r.AAMM)) Gerador.wAlerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
  // A producer may be a person or a company, so this accepts a CPF as well as a CNPJ, unlike
  // refNF, which takes a CNPJ.
  Gerador.wCampoCNPJCPF("B20d", "B20e", r.CNPJCPF, true, true);
  campo(tcStr, "B20f", "IE", 1, 14, 1, r.IE, "Inscrição Estadual");
  campo(tcInt, "B20f", "mod", 2, 2, 1, r.modelo, "Modelo");
  campo(tcInt, "B20g", "serie", 1, 3, 1, std::int64_t{r.serie}, "Série do Documento Fiscal");
  campo(tcInt, "B20h", "nNF", 1, 9, 1, std::int64_t{r.nNF}, "Número do Documento Fiscal");
  Gerador.wGrupo("/refNFP");
}

void TNFeW::GerarGrupoRefCTe(const TNFrefCollectionItem& r) {
  campo(tcEsp, "B20i", "refCTe", 44, 44, 1, SomenteNumeros(r.refCTe),
        "Chave de acesso do CT-e referenciado");
  if (!ValidarChaveAcesso(r.refCTe))
    Gerador.wAlerta("B20i", "refCTe", "Chave de acesso do CT-e referenciado", "Conteúdo inválido");
}

void TNFeW::GerarGrupoRefECF(const TRefECF& r) {
  Gerador.wGrupo("refECF", "B20j");
  campo(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(r.modelo), "Modelo");
  campo(tcInt, "B20l", "nECF", 3, 3, 1, r.nECF, "Número de ordem seqüencial do ECF");
  campo(tcInt, "B20m", "nCOO", 6, 6, 1, r.nCOO, "Número do Contador de Ordem de Operação - COO");
  Gerador.wGrupo("/refECF");
}

// ---- parties -------------------------------------------------------------------------

namespace {
// "ISENTO" unchanged, anything else reduced to its digits.
std::string ieParaEscrita(const std::string& ie) {
  // The match is exact, including upper case. Without this exception the word would be reduced to
  // empty text, since it has no digits.
  return ie == "ISENTO" ? ie : SomenteNumeros(ie);
}
}  // namespace

void TNFeW::GerarGrupoEmit() {
  const TEmit& e = NFe.Emit;
  Gerador.wGrupo("emit", "C01");
  Gerador.wCampoCNPJCPF("C02", "C02a", e.CNPJCPF, true, true);
  campo(tcStr, "C03", "xNome", 2, 60, 1, e.xNome, "Razão Social ou Nome");
  campo(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome de Fantasia");
  GerarGrupoEnderEmit();
  // The address group has its own level, so the level of emit is restored before its remaining
  // fields.
  Gerador.IDNivel = "C01";
  campo(tcStr, "C17", "IE", 0, 14, 1, ieParaEscrita(e.IE), "Inscrição Estadual");
  campo(tcStr, "C18", "IEST", 2, 14, 0, e.IEST, "Inscrição Estadual do Substituto tributário");
  campo(tcStr, "C19", "IM", 1, 15, 0, e.IM, "Inscrição Municipal");
  // CNAE accompanies the municipal registration: with an empty IM it is not written even if
  // filled.
  if (!e.IM.empty())
    campo(tcStr, "C20", "CNAE", 7, 7, 0, e.CNAE, "Classificação Nacional de Atividades Econômicas");
  if (versao() >= 2.00)
    campo(tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(e.CRT), "Código de Regime Tributário");
  Gerador.wGrupo("/emit");
}

void TNFeW::GerarGrupoEnderEmit() {
  const TenderEmit& a = NFe.Emit.EnderEmit;
  std::string uf = a.UF, xMun = a.xMun;
  int cMun = a.cMun;
  // The issuer's address is handled as Brazilian whatever country it holds, so the foreign values
  // are never put in here. The cPais field below is written with the same constant.
  AjustarMunicipioUF(1058, uf, xMun, cMun);
  Gerador.wGrupo("enderEmit", "C05");
  campo(tcStr, "C06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro");
  campo(tcStr, "C07", "nro", 1, 60, 1, a.nro, "Número");
  campo(tcStr, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento (Endereço)");
  campo(tcStr, "C09", "xBairro", 2, 60, 1, a.xBairro, "Bairro");
  campo(tcInt, "C10", "cMun", 1, 7, 1, std::int64_t{cMun}, "Código do Município");
  // Checks the adjusted code, so a code found by the name lookup is accepted although the note
  // itself has none.
  if (!CodigoMunicipioValido(cMun))
    Gerador.wAlerta("C10", "cMun", "Código do Município", "Conteúdo inválido");
  campo(tcStr, "C11", "xMun", 2, 60, 1, xMun, "Nome do Município");
  campo(tcStr, "C12", "UF", 2, 2, 1, uf, "Sigla da UF");
  if (!SiglaUFValida(uf)) Gerador.wAlerta("C12", "UF", "Sigla da UF", "Conteúdo inválido");
  campo(tcInt, "C13", "CEP", 8, 8, 1, std::int64_t{a.CEP}, "CEP");
  campo(tcInt, "C14", "cPais", 4, 4, 0, std::int64_t{1058}, "Código do País");
  campo(tcStr, "C15", "xPais", 1, 60, 0, a.xPais, "Nome do País");
  campo(tcStr, "C16", "fone", 6, 14, 0, SomenteNumeros(a.fone), "Telefone");
  Gerador.wGrupo("/enderEmit");
}

void TNFeW::GerarGrupoAvulsa() {
  const TAvulsa& a = NFe.Avulsa;
  // CNPJ is the switch for the whole group; the other fields are not looked at when it is blank.
  if (Trim(a.CNPJ).empty()) return;
  Gerador.wGrupo("avulsa", "D01");
  campo(tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
  campo(tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
  campo(tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
  campo(tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
  campo(tcStr, "D06", "fone", 6, 14, 0, SomenteNumeros(a.fone), "Telefone");
  campo(tcStr, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
  if (!SiglaUFValida(a.UF)) Gerador.wAlerta("D07", "UF", "Sigla da UF", "Conteúdo inválido");
  campo(tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
  campo(tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
  valor("D10", "vDAR", 0, a.vDAR, "Valor total constante no Documento de arrecadação de Receita");
  campo(tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
  campo(tcDat, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação");
  Gerador.wGrupo("/avulsa");
}

void TNFeW::GerarGrupoDest() {
  // Not const, because indIEDest is set in the note further down for older layouts.
  TDest& d = NFe.Dest;
  const double v = versao();
  const bool modelo55 = NFe.Ide.modelo == 55;
  Gerador.wGrupo("dest", "E01");
  // From 3.00 a foreign document, or a country that is filled and not 1058, selects idEstrangeiro
  // instead of CNPJ/CPF. The minimum length is 0 because a foreign recipient may be known by
  // country alone.
  if (v >= 3.00 &&
      (!d.idEstrangeiro.empty() || (d.EnderDest.cPais != 0 && d.EnderDest.cPais != 1058)))
    campo(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro,
          "Documento de Identificação do Estrangeiro");
  else
    Gerador.wCampoCNPJCPF("E02", "E03", d.CNPJCPF, modelo55, true);
  campo(tcStr, "E04", "xNome", 2, 60, modelo55 ? 1 : 0,
        NFe.Ide.tpAmb == taHomologacao
            ? std::string("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
            : d.xNome,
        "Razão Social ou Nome");
  // Model 55 always carries the address; other models carry it only when a street is given.
  if (modelo55 || !d.EnderDest.xLgr.empty()) GerarGrupoEnderDest();
  Gerador.IDNivel = "E01";
  // Layouts before 3.10 have no indIEDest field. The value is set in the note so that an old
  // inIsento does not suppress the IE in the test that follows.
  if (v < 3.10)
    d.indIEDest = inContribuinte;
  else
    campo(tcStr, "E16a", "indIEDest", 1, 1, 1, IndIEDestToStr(d.indIEDest),
          "Indicador da IE do Destinatário");
  // An exempt recipient gets no IE tag. An empty IE is still written before 3.00, as an empty
  // required field, and is left out from 3.00 on.
  if (d.indIEDest != inIsento && (!d.IE.empty() || v < 3.00)) {
    if (d.IE.empty() || d.IE == "ISENTO")
      campo(tcStr, "E17", "IE", 0, 14, 1, d.IE, "Inscrição Estadual");
    else if (!(Trim(d.IE).empty() && NFe.Ide.modelo == 65))
      campo(tcStr, "E17", "IE", 0, 14, 1, SomenteNumeros(d.IE), "Inscrição Estadual");
  }
  campo(tcStr, "E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
  campo(tcStr, "E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal");
  campo(tcStr, "E19", "email", 1, 60, 0, d.Email, "Endereço de Email");
  Gerador.wGrupo("/dest");
}

void TNFeW::GerarGrupoEnderDest() {
  const TenderDest& a = NFe.Dest.EnderDest;
  std::string uf = a.UF, xMun = a.xMun;
  int cMun = a.cMun;
  AjustarMunicipioUF(a.cPais, uf, xMun, cMun);
  Gerador.wGrupo("enderDest", "E05");
  campo(tcStr, "E06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro");
  campo(tcStr, "E07", "nro", 1, 60, 1, a.nro, "Número");
  campo(tcStr, "E08", "xCpl", 1, 60, 0, a.xCpl, "Complemento (Endereço)");
  campo(tcStr, "E09", "xBairro", 1, 60, 1, a.xBairro, "Bairro");
  campo(tcInt, "E10", "cMun", 1, 7, 1, std::int64_t{cMun}, "Código do Município");
  if (!CodigoMunicipioValido(cMun))
    Gerador.wAlerta("E10", "cMun", "Código do Município", "Conteúdo inválido");
  campo(tcStr, "E11", "xMun", 2, 60, 1, xMun, "Nome do Município");
  campo(tcStr, "E12", "UF", 2, 2, 1, uf, "Sigla da UF");
  if (!SiglaUFValida(uf)) Gerador.wAlerta("E12", "UF", "Sigla da UF", "Conteúdo inválido");
  campo(tcInt, "E13", "CEP", 8, 8, 0, std::int64_t{a.CEP}, "CEP");
  campo(tcInt, "E14", "cPais", 2, 4, 0, std::int64_t{a.cPais}, "Código do País");
  // The country is optional, so 0 means not given and is not checked.
  if (a.cPais > 0 && ValidarCodigoPais(a.cPais) != 1)
    Gerador.wAlerta("E14", "cPais", "Código do País", "Conteúdo inválido");
  campo(tcStr, "E15", "xPais", 2, 60, 0, a.xPais, "Nome do País");
  campo(tcStr, "E16", "fone", 6, 14, 0, SomenteNumeros(a.fone), "Telefone");
  Gerador.wGrupo("/enderDest");
}

void TNFeW::GerarGrupoRetirada() {
  // The street decides whether there is a separate pickup place. The letter selects both the
  // element name and the prefix of the field ids, and true asks for the municipality adjustment,
  // which the delivery place does without.
  if (!Trim(NFe.Retirada.xLgr).empty()) GerarGrupoLocal(NFe.Retirada, 'F', true);
}

void TNFeW::GerarGrupoEntrega() {
  if (!Trim(NFe.Entrega.xLgr).empty()) GerarGrupoLocal(NFe.Entrega, 'G', false);
}

void TNFeW::GerarGrupoLocal(const TLocal& l, char letra, bool ajustar) {
  const std::string L(1, letra);
  // Builds the field id from the group letter: with 'F', "02a" becomes F02a. The result is a
  // std::string, which is why this method calls Gerador directly and not campo, which takes a
  // const char*.
  auto id = [&](const char* n) { return L + n; };
  std::string uf = l.UF, xMun = l.xMun;
  int cMun = l.cMun;
  // The adjustment goes by the issuer's country, not by the country stored in the place itself.
  if (ajustar) AjustarMunicipioUF(NFe.Emit.EnderEmit.cPais, uf, xMun, cMun);
  // Before 4.00 the place is the address alone: no name, postcode, country, contacts or IE.
  const bool v4 = versao() >= 4.00;
  Gerador.wGrupo(letra == 'F' ? "retirada" : "entrega", id("01"));
  Gerador.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
  if (v4) Gerador.wCampo(tcStr, id("02b"), "xNome", 2, 60, 0, l.xNome, "Razão Social ou Nome");
  Gerador.wCampo(tcStr, id("03"), "xLgr", 2, 60, 1, l.xLgr, "Logradouro");
  Gerador.wCampo(tcStr, id("04"), "nro", 1, 60, 1, l.nro, "Número");
  Gerador.wCampo(tcStr, id("05"), "xCpl", 1, 60, 0, l.xCpl, "Complemento (Endereço)");
  Gerador.wCampo(tcStr, id("06"), "xBairro", 1, 60, 1, l.xBairro, "Bairro");
  Gerador.wCampo(tcInt, id("07"), "cMun", 1, 7, 1, std::int64_t{cMun}, "Código do Município");
  if (!CodigoMunicipioValido(cMun))
    Gerador.wAlerta(id("07"), "cMun", "Código do Município", "Conteúdo inválido");
  Gerador.wCampo(tcStr, id("08"), "xMun", 2, 60, 1, xMun, "Nome do Município");
  Gerador.wCampo(tcStr, id("09"), "UF", 2, 2, 1, uf, "Sigla da UF");
  if (!SiglaUFValida(uf)) Gerador.wAlerta(id("09"), "UF", "Sigla da UF", "Conteúdo inválido");
  // For older layouts the group ends here, so it must be closed before the early return.
  if (!v4) {
    Gerador.wGrupo(letra == 'F' ? "/retirada" : "/entrega");
    return;
  }
  Gerador.wCampo(tcInt, id("10"), "CEP", 8, 8, 0, std::int64_t{l.CEP}, "CEP");
  Gerador.wCampo(tcInt, id("11"), "cPais", 2, 4, 0, std::int64_t{l.cPais}, "Código do País");
  if (l.cPais > 0 && ValidarCodigoPais(l.cPais) != 1)
    Gerador.wAlerta(id("11"), "cPais", "Código do País", "Conteúdo inválido");
  Gerador.wCampo(tcStr, id("12"), "xPais", 2, 60, 0, l.xPais, "Nome do País");
  Gerador.wCampo(tcStr, id("13"), "fone", 6, 14, 0, SomenteNumeros(l.fone), "Telefone");
  Gerador.wCampo(tcStr, id("14"), "email", 1, 60, 0, l.Email, "Endereço de Email");
  // "ISENTO" has no digits and would be lost in the other branch, so it is written as it stands.
  if (l.IE == "ISENTO")
    Gerador.wCampo(tcStr, id("15"), "IE", 0, 14, 1, l.IE, "Inscrição Estadual");
  else
    Gerador.wCampo(tcStr, id("15"), "IE", 2, 14, 0, SomenteNumeros(l.IE), "Inscrição Estadual");
  Gerador.wGrupo(letra == 'F' ? "/retirada" : "/entrega");
}

void TNFeW::GerarGrupoAutXML() {
  for (const auto& a : NFe.autXML) {
    Gerador.wGrupo("autXML", "G50");
    Gerador.wCampoCNPJCPF("G51", "G52", a.CNPJCPF, true, true);
    Gerador.wGrupo("/autXML");
  }
  // Counted after the loop: more than 10 entries are all written, and one alert is raised for the
  // excess.
  limite(NFe.autXML.Count(), 10, "G50", "autXML", "");
}

}  // namespace fiscal
