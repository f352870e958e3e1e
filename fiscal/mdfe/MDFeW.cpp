// The writer frame (outer elements, access key, group order), identification, issuer,
// documents, insurance, product, totals and the closing groups.
#include "fiscal/mdfe/MDFeW.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {

namespace {
// Puts the text between quotes without escaping, so it suits attribute values that hold no quote
// or markup, such as the namespace, the Id and the modal version.
std::string aspas(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

TMDFeW::TMDFeW(TMDFe& mdfe) : MDFe(mdfe) {
  Gerador.FIgnorarTagNivel = "|?xml version|MDFe xmlns|infMDFe versao|";
  Gerador.Opcoes.QuebraLinha = ";";
}

// Built from the digits of the current Id, so call it after GerarXml or on a loaded manifest. With
// an empty Id the result is just "-mdfe.xml".
std::string TMDFeW::ObterNomeArquivo() const {
  return SomenteNumeros(MDFe.infMDFe.Id) + "-mdfe.xml";
}

// Shortcut to the field writer. min and max bound the length of the text; occ is 1 for a required
// field and 0 for an optional one.
void TMDFeW::campo(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
                   const Variant& v, const char* descricao) {
  Gerador.wCampo(tipo, id, tag, min, max, occ, v, descricao);
}

void TMDFeW::inteiro(const char* id, const char* tag, int min, int max, int occ,
                     std::int64_t valor, const char* descricao) {
  Gerador.wCampo(tcInt, id, tag, min, max, occ, valor, descricao);
}

void TMDFeW::dec(TfscTipoCampo tipo, const char* id, const char* tag, int min, int max, int occ,
                 rtl::Decimal v, const char* descricao) {
  // The exact decimal text: the field writer formats it to the type's places.
  Gerador.wCampo(tipo, id, tag, min, max, occ, v.plain(4), descricao);
}

void TMDFeW::dataHora(const char* id, const char* tag, int occ, const rtl::DateTime& dh,
                      const std::string& fuso, const char* descricao) {
  if (v3())
    campo(tcStr, id, tag, 25, 25, occ,
          dh.isNull()     ? std::string()
          : fuso.empty() ? DataHoraComFusoUF(MDFe.Ide.cUF, dh)
                         : DataHoraComFuso(fuso, dh),
          descricao);
  else
    campo(tcDatHor, id, tag, 19, 19, occ, dh, descricao);
}

// Only raises an alert; the items beyond the maximum have already been written by the caller. The
// maximum itself is allowed: with 50, the 51st item triggers it.
void TMDFeW::limite(std::size_t quantidade, std::size_t maximo, const char* id, const char* tag,
                    const char* descricao) {
  if (quantidade > maximo)
    Gerador.wAlerta(id, tag, descricao,
                    "Número de ocorrências maior que o máximo permitido - Máximo " +
                        std::to_string(maximo));
}

void TMDFeW::chave(const char* id, const char* tag, const std::string& valor,
                   const char* descricao) {
  // Spaces and punctuation in a key are dropped first, so a key typed in blocks of four digits is
  // written as its 44 digits.
  const std::string digitos = SomenteNumeros(valor);
  // Digits need none of the text treatment (accents, blanks, entities) of other fields.
  Gerador.wCampo(tcEsp, id, tag, 44, 44, 1, digitos, descricao, false);
  // An empty key skips this check, as there is nothing to validate; the field above is declared
  // required with exactly 44 characters.
  if (!digitos.empty() && !ValidarChaveAcesso(digitos))
    Gerador.wAlerta(id, tag, "Chave de acesso das NF-e referenciadas", "Conteúdo inválido");
}

// Builds the whole document in Gerador and returns true when no alert was collected there. Alerts
// do not stop the writing, so the XML exists after a false result too. The manifest is changed on
// the way: Id, cDV and cMDF are replaced by those of the computed key, and the signature's URI may
// be set. The outputs are cleared first so that one writer can be run repeatedly.
bool TMDFeW::GerarXml() {
  Gerador.ListaDeAlertas.clear();
  Gerador.LayoutArquivoTXT.clear();
  Gerador.ArquivoFormatoXML.clear();
  Gerador.ArquivoFormatoTXT.clear();
  bool ok = false;
  // Must come before the groups, because GerarInfModal picks the modal's version from VersaoDF.
  VersaoDF = DblToVersaoMDFe(ok, MDFe.infMDFe.versao);

  // The key needs the official code of the emission type, not the position of the enum value, so
  // the number is taken from the code's text.
  int tpEmis = 0;
  if (auto n = LerInteiro(TipoEmissaoToStr(MDFe.Ide.tpEmis))) tpEmis = static_cast<int>(*n);
  const int modelo = static_cast<int>(LerInteiro(MDFe.Ide.modelo).value_or(0));
  // The key has 44 digits: state 2, year and month 4, CNPJ or CPF 14, model 2, series 3, number 9,
  // emission type 1, numeric code 8 and check digit 1. Changing any of these fields therefore
  // changes the Id.
  chave_ = GerarChaveAcesso(MDFe.Ide.cUF, MDFe.Ide.dhEmi, MDFe.emit.CNPJCPF, MDFe.Ide.serie,
                            MDFe.Ide.nMDF, tpEmis, MDFe.Ide.cMDF, modelo);
  // The Id is set first because the next two lines read the check digit and the numeric code back
  // from it. That keeps ide and the Id attribute in agreement, whatever cMDF held before.
  MDFe.infMDFe.Id = "MDFe" + chave_;
  MDFe.Ide.cDV = DigitoVerificadorDaChave(MDFe.infMDFe.Id);
  MDFe.Ide.cMDF = CodigoNumericoDaChave(MDFe.infMDFe.Id);

  const std::string xmlns = std::string("xmlns=") + aspas(kNamespaceMDFe);
  // A protocol number marks the manifest as processed. The same flag opens and closes mdfeProc, so
  // both ends stay paired.
  const bool comProtocolo = !MDFe.procMDFe.nProt.empty();
  if (comProtocolo) Gerador.wGrupo("mdfeProc " + MDFe.infMDFe.VersaoStr() + " " + xmlns, "");
  Gerador.wGrupo("MDFe " + xmlns, "");
  Gerador.wGrupo("infMDFe " + MDFe.infMDFe.VersaoStr() + " Id=" + aspas(MDFe.infMDFe.Id), "");
  GerarInfMDFe();
  Gerador.wGrupo("/infMDFe");

  if (!MDFe.infMDFeSupl.qrCodMDFe.empty()) {
    Gerador.wGrupo("infMDFeSupl");
    // The final false turns off the text treatment, which would otherwise escape the CDATA marks
    // and the & signs of the QR code's address.
    Gerador.wCampo(tcStr, "#196", "qrCodMDFe", 50, 1000, 1,
                   "<![CDATA[" + MDFe.infMDFeSupl.qrCodMDFe + "]]>",
                   "Texto com o QR-Code impresso no DAMDFE", false);
    Gerador.wGrupo("/infMDFeSupl");
  }

  const TSignature& s = MDFe.signature;
  // The two flags are not opposites: a signature with only some of its three parts is neither
  // filled nor empty, and is then written only under taSempre.
  const bool preenchida =
      !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  const bool vazia = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  const bool assinatura = Opcoes.GerarTagAssinatura == taSempre ||
                          (Opcoes.GerarTagAssinatura == taSomenteSeAssinada && preenchida) ||
                          (Opcoes.GerarTagAssinatura == taSomenteParaNaoAssinada && vazia);
  if (assinatura) {
    // The reference must equal "#" plus the Id attribute written above, or the signature would not
    // point at infMDFe.
    MDFe.signature.URI = "#MDFe" + SomenteNumeros(MDFe.infMDFe.Id);
    MDFe.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    MDFe.signature.Gerador.ListaDeAlertas.clear();
    MDFe.signature.GerarXML();
    Gerador.wTexto(MDFe.signature.Gerador.ArquivoFormatoXML);
  }
  Gerador.wGrupo("/MDFe");

  if (comProtocolo) {
    // Works on a copy, so setting the version here leaves the manifest's own protocol data as it
    // was.
    TProcMDFe p;
    p.Assign(MDFe.procMDFe);
    // Cuts the bare number out of the attribute text: versao=" takes 8 characters, so
    // versao="3.00" gives 3.00.
    p.Versao = MDFe.infMDFe.VersaoStr().substr(8, 4);
    Gerador.wTexto(p.ProtocoloDosCampos());
    Gerador.wGrupo("/mdfeProc");
  }

  Gerador.gtAjustarRegistros(MDFe.infMDFe.Id);
  return Gerador.ListaDeAlertas.empty();
}

// The order of these calls is the order of the elements in the XML, and the schema defines a fixed
// sequence; a new group has to be inserted at its place, not appended. Insurance, main product and
// technical contact exist only from 3.00 on.
void TMDFeW::GerarInfMDFe() {
  GerarIde();
  GerarEmit();
  GerarInfModal();
  GerarInfDoc();
  if (v3()) {
    GerarSeg();
    GerarProdPred();
  }
  GerarTot();
  GerarLacres();
  GerarAutXML();
  GerarInfAdic();
  if (v3()) GerarInfRespTec();
}

void TMDFeW::GerarIde() {
  const TIde& i = MDFe.Ide;
  Gerador.wGrupo("ide", "#004");
  inteiro("#005", "cUF", 2, 2, 1, i.cUF, "Código do UF (Unidade da Federação)");
  // As with the other validity checks in this writer, the field is written first and the alert
  // comes in addition, so a wrong code still shows up in the XML.
  if (!ValidarCodigoUF(i.cUF))
    Gerador.wAlerta("#005", "cUF", "Código do UF (Unidade da Federação)", "Conteúdo inválido");
  campo(tcStr, "#006", "tpAmb", 1, 1, 1, TipoAmbienteToStr(i.tpAmb), "Identificação do Ambiente");
  campo(tcStr, "#007", "tpEmit", 1, 1, 1, TpEmitenteToStr(i.tpEmit), "Tipo do Emitente");
  // Optional: ttNenhum means that no type was chosen, and the tag is left out.
  if (v3() && i.tpTransp != ttNenhum)
    campo(tcStr, "#007", "tpTransp", 1, 1, 0, TpTranspToStr(i.tpTransp), "Tipo de Transportador");
  inteiro("#008", "mod", 2, 2, 1, LerInteiro(i.modelo).value_or(0), "Modelo");
  inteiro("#009", "serie", 1, 3, 1, i.serie, "Série do Documento Fiscal");
  inteiro("#010", "nMDF", 1, 9, 1, i.nMDF, "Número do Manifesto");
  // Taken from the Id and not from i.cMDF, so the tag cannot differ from the key, and filled with
  // zeros to 8 digits: 1234 becomes 00001234.
  campo(tcStr, "#011", "cMDF", 8, 8, 1, IntToStrZeros(CodigoNumericoDaChave(MDFe.infMDFe.Id), 8),
        "Código numérico que compõe a Chave de Acesso");
  inteiro("#012", "cDV", 1, 1, 1, i.cDV, "Digito Verificador");
  campo(tcStr, "#013", "modal", 1, 1, 1, ModalMDFeToStr(i.modal), "Tipo de Modal");
  dataHora("#014", "dhEmi", 1, i.dhEmi, i.dhEmiFuso, "Data de emissão");
  campo(tcStr, "#015", "tpEmis", 1, 1, 1, TipoEmissaoToStr(i.tpEmis), "Forma de Emissão do DF-e");
  campo(tcStr, "#016", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(i.procEmi),
        "Processo de emissão do DF-e");
  campo(tcStr, "#017", "verProc", 1, 20, 1, i.verProc, "Versão do Processo de emissão do DF-e");
  campo(tcStr, "#018", "UFIni", 2, 2, 1, i.UFIni, "Sigla da UF");
  if (!SiglaUFValida(i.UFIni)) Gerador.wAlerta("#018", "UFIni", "Sigla da UF", "Conteúdo inválido");
  campo(tcStr, "#019", "UFFim", 2, 2, 1, i.UFFim, "Sigla da UF");
  if (!SiglaUFValida(i.UFFim)) Gerador.wAlerta("#019", "UFFim", "Sigla da UF", "Conteúdo inválido");

  for (const auto& m : i.infMunCarrega) {
    Gerador.wGrupo("infMunCarrega", "#020");
    inteiro("#021", "cMunCarrega", 7, 7, 1, m.cMunCarrega, "Código do Município de Carregamento");
    campo(tcStr, "#022", "xMunCarrega", 2, 60, 1, m.xMunCarrega,
          "Nome do Município de Carregamento");
    Gerador.wGrupo("/infMunCarrega");
  }
  limite(i.infMunCarrega.Count(), 50, "#020", "infMunCarrega");

  for (const auto& p : i.infPercurso) {
    Gerador.wGrupo("infPercurso", "#023");
    campo(tcStr, "#024", "UFPer", 2, 2, 1, p.UFPer, "Sigla da UF do percurso do veículo");
    Gerador.wGrupo("/infPercurso");
  }
  limite(i.infPercurso.Count(), 25, "#023", "infPercurso");

  // The planned start of the trip is optional, so a null date writes nothing at all.
  if (!i.dhIniViagem.isNull())
    dataHora("#024a", "dhIniViagem", 0, i.dhIniViagem, i.dhIniViagemFuso,
             "Data e Hora previstas de Inicio da Viagem");
  // Both indicators are written only when they are tiSim. LerIde reads a missing tag as tiNao, so
  // a manifest survives writing and reading unchanged.
  if (MDFe.infMDFe.versao >= 3) {
    if (i.indCanalVerde == tiSim)
      campo(tcStr, "#027", "indCanalVerde", 1, 1, 0, IndicadorToStr(i.indCanalVerde),
            "Indicador de Canal Verde");
    if (i.indCarregaPosterior == tiSim)
      campo(tcStr, "#028", "indCarregaPosterior", 1, 1, 0, IndicadorToStr(i.indCarregaPosterior),
            "Indicador de Carregamento Posterior");
  }
  Gerador.wGrupo("/ide");
}

void TMDFeW::GerarEmit() {
  const Temit& e = MDFe.emit;
  Gerador.wGrupo("emit", "#025");
  Gerador.wCampoCNPJCPF("#026", "026a", e.CNPJCPF, true, true);
  campo(tcStr, "#027", "IE", 2, 14, 1, SomenteNumeros(e.IE), "Inscrição Estadual");
  // The check runs on the text as entered together with the issuer's state, while the tag above
  // carries digits only. It is optional and depends on ValidarInscricoes.
  if (Opcoes.ValidarInscricoes && !InscricaoEstadualValida(e.IE, e.enderEmit.UF))
    Gerador.wAlerta("#027", "IE", "Inscrição Estadual", "Conteúdo inválido");
  campo(tcStr, "#028", "xNome", 2, 60, 1, e.xNome, "Razão Social ou Nome");
  campo(tcStr, "#029", "xFant", 1, 60, 0, e.xFant, "Nome de Fantasia");
  GerarEnderEmit();
  Gerador.wGrupo("/emit");
}

void TMDFeW::GerarEnderEmit() {
  const TenderEmit& d = MDFe.emit.enderEmit;
  // Local copies: code, name and state completed below go into the XML, and the manifest keeps
  // what the caller entered.
  int cMun = d.cMun;
  std::string xMun = d.xMun;
  std::string uf = d.UF;
  if (Opcoes.NormatizarMunicipios) {
    // Completes one half of the town from the other. Code 0 with a name looks up the code; a code
    // without a name looks up the name. The name EXTERIOR and the code 9999999 are exempt from the
    // respective lookup. With both missing the first branch runs, so the name stays empty.
    if (cMun == 0 && UpperAscii(xMun) != "EXTERIOR") {
      cMun = ObterCodigoMunicipio(xMun, uf, Opcoes.PathArquivoMunicipios);
    } else if (xMun.empty() && cMun != 9999999) {
      xMun = ObterMunicipioPorCodigo(cMun, uf, Opcoes.PathArquivoMunicipios, true);
    }
  }
  Gerador.wGrupo("enderEmit", "#030");
  campo(tcStr, "#031", "xLgr", 2, 60, 1, d.xLgr, "Logradouro");
  campo(tcStr, "#032", "nro", 1, 60, 1, d.nro, "Número");
  campo(tcStr, "#033", "xCpl", 1, 60, 0, d.xCpl, "Complemento (Endereço)");
  campo(tcStr, "#034", "xBairro", 2, 60, 1, d.xBairro, "Bairro");
  inteiro("#035", "cMun", 7, 7, 1, cMun, "Código do Município");
  if (!CodigoMunicipioValido(d.cMun))
    Gerador.wAlerta("#035", "cMun", "Código do Município", "Conteúdo inválido");
  campo(tcStr, "#036", "xMun", 1, 60, 1, xMun, "Nome do Município");
  inteiro("#037", "CEP", 8, 8, 0, d.CEP, "CEP");
  campo(tcStr, "#038", "UF", 2, 2, 1, uf, "Sigla da UF");
  if (!SiglaUFValida(uf)) Gerador.wAlerta("#038", "UF", "Sigla da UF", "Conteúdo inválido");
  campo(tcStr, "#039", "fone", 7, 12, 0, SomenteNumeros(d.fone), "Telefone");
  campo(tcStr, "#040", "email", 1, 60, 0, d.email, "Endereço de Email");
  Gerador.wGrupo("/enderEmit");
}

void TMDFeW::GerarInfModal() {
  // The attribute belongs to the opening tag only; the closing call below must give the bare group
  // name.
  Gerador.wGrupo("infModal versaoModal=" + aspas(GetVersaoModalMDFe(VersaoDF, MDFe.Ide.modal)),
                 "#041");
  // Ide.modal alone selects the group. Data filled in for another modal is left out without an
  // alert.
  switch (MDFe.Ide.modal) {
    case moRodoviario: GerarRodo(); break;
    case moAereo: GerarAereo(); break;
    case moAquaviario: GerarAquav(); break;
    case moFerroviario: GerarFerrov(); break;
  }
  Gerador.wGrupo("/infModal");
}

// Common to all kinds of document in GerarInfDoc. The two loops inside keep the sequence type,
// identification, seals, cargo units, apportioned quantity, which the cargo units repeat one level
// down.
void TMDFeW::GerarUnidadesTransporte(const TinfUnidTranspCTeCollection& lista) {
  for (const auto& u : lista) {
    Gerador.wGrupo("infUnidTransp", "#051");
    campo(tcStr, "#052", "tpUnidTransp", 1, 1, 1, UnidTranspToStr(u.tpUnidTransp),
          "Tipo de Unidade de Transporte");
    campo(tcStr, "#053", "idUnidTransp", 1, 20, 1, u.idUnidTransp,
          "Identificação da Unidade de Transporte");
    for (const auto& l : u.lacUnidTransp) {
      Gerador.wGrupo("lacUnidTransp", "#054");
      campo(tcStr, "#055", "nLacre", 1, 20, 1, l.nLacre, "Número dos Lacres");
      Gerador.wGrupo("/lacUnidTransp");
    }
    for (const auto& c : u.infUnidCarga) {
      Gerador.wGrupo("infUnidCarga", "#056");
      campo(tcStr, "#057", "tpUnidCarga", 1, 1, 1, UnidCargaToStr(c.tpUnidCarga),
            "Tipo de Unidade de Carga");
      campo(tcStr, "#058", "idUnidCarga", 1, 20, 1, c.idUnidCarga,
            "Identificação da Unidade de Carga");
      for (const auto& l : c.lacUnidCarga) {
        Gerador.wGrupo("lacUnidCarga", "#059");
        campo(tcStr, "#060", "nLacre", 1, 20, 1, l.nLacre, "Número dos Lacres");
        Gerador.wGrupo("/lacUnidCarga");
      }
      dec(tcDe2, "#061", "qtdRat", 1, 5, 0, c.qtdRat, "Quantidade Rateada");
      Gerador.wGrupo("/infUnidCarga");
    }
    dec(tcDe2, "#062", "qtdRat", 1, 5, 0, u.qtdRat, "Quantidade Rateada");
    Gerador.wGrupo("/infUnidTransp");
  }
}

// Writes nothing under layout 1.00, so callers need no test of their own. idLimite is the field
// number shown in the alert for more than 990 items, since it differs between the CT-e group and
// the others.
void TMDFeW::GerarPerigosos(const TPeriCTeCollection& lista, const char* idLimite) {
  if (!v3()) return;
  for (const auto& p : lista) {
    Gerador.wGrupo("peri", "#89");
    campo(tcStr, "#90", "nONU", 1, 4, 1, p.nONU, "Número ONU/UN");
    campo(tcStr, "#91", "xNomeAE", 1, 150, 1, p.xNomeAE, "Nome apropriado para embarque do produto");
    campo(tcStr, "#92", "xClaRisco", 1, 40, 1, p.xClaRisco, "Classe e Risco secundário");
    campo(tcStr, "#93", "grEmb", 1, 6, 0, p.grEmb, "Grupo de Embalagem");
    campo(tcStr, "#94", "qTotProd", 1, 20, 1, p.qTotProd, "Quantidade total por produto");
    campo(tcStr, "#95", "qVolTipo", 1, 60, 0, p.qVolTipo, "Quantidade e tipo de volumes");
    Gerador.wGrupo("/peri");
  }
  limite(lista.Count(), 990, idLimite, "peri");
}

// The issuer type decides which lists are written: teTransportadora gives infCTe and infCT, and
// all other types, teTranspCTeGlobalizado included, give infNFe and infNF. Items in the lists not
// chosen are skipped without an alert, so tpEmit must fit the documents filled in.
void TMDFeW::GerarInfDoc() {
  Gerador.wGrupo("infDoc", "#040");
  const bool transportadora = MDFe.Ide.tpEmit == teTransportadora;
  for (const auto& m : MDFe.infDoc.infMunDescarga) {
    Gerador.wGrupo("infMunDescarga", "#045");
    inteiro("#046", "cMunDescarga", 7, 7, 1, m.cMunDescarga, "Código do Município");
    if (!CodigoMunicipioValido(m.cMunDescarga))
      Gerador.wAlerta("#045", "cMunDescarga", "Código do Município", "Conteúdo inválido");
    campo(tcStr, "#046", "xMunDescarga", 2, 60, 1, m.xMunDescarga, "Nome do Município");

    if (transportadora) {
      for (const auto& c : m.infCTe) {
        Gerador.wGrupo("infCTe", "#048");
        chave("#049", "chCTe", c.chCTe, "Chave de acesso do CT-e referenciado");
        campo(tcStr, "#050", "SegCodBarra", 36, 36, 0, c.SegCodBarra, "Segundo código de barras");
        if (v3()) campo(tcStr, "#050", "indReentrega", 1, 1, 0, c.indReentrega, "Indicador de reentrega");
        GerarUnidadesTransporte(c.infUnidTransp);
        if (v3()) {
          GerarPerigosos(c.peri, "#89");
          const auto& p = c.infEntregaParcial;
          // Partial delivery is written only for the air modal and when at least one quantity is
          // not zero. A total of 10 with a partial of 0 writes both tags; two zeros write no
          // group.
          if (MDFe.Ide.modal == moAereo && (!p.qtdTotal.isZero() || !p.qtdParcial.isZero())) {
            Gerador.wGrupo("infEntregaParcial", "#96");
            // Both are required: a zero is written, not left out.
            campo(tcStr, "#97", "qtdTotal", 1, 15, 1, p.qtdTotal.plain(4), "Quantidade Total");
            campo(tcStr, "#98", "qtdParcial", 1, 15, 1, p.qtdParcial.plain(4), "Quantidade Parcial");
            Gerador.wGrupo("/infEntregaParcial");
          }
        }
        Gerador.wGrupo("/infCTe");
      }
      limite(m.infCTe.Count(), 10000, "#048", "infCTe");
      for (const auto& c : m.infCT) {
        Gerador.wGrupo("infCT", "#051");
        campo(tcStr, "#052", "nCT", 1, 20, 1, c.nCT, "Número do CT");
        inteiro("#053", "serie", 1, 3, 1, c.serie, "Série do Documento Fiscal");
        inteiro("#054", "subser", 1, 2, 1, c.subser, "Subsérie do CT");
        campo(tcDat, "#055", "dEmi", 10, 10, 1, c.dEmi, "Data de emissão");
        dec(tcDe2, "#056", "vCarga", 1, 15, 1, c.vCarga, "Valor do documento");
        GerarUnidadesTransporte(c.infUnidTransp);
        Gerador.wGrupo("/infCT");
      }
      limite(m.infCT.Count(), 10000, "#051", "infCT");
    } else {
      for (const auto& n : m.infNFe) {
        Gerador.wGrupo("infNFe", "#057");
        chave("#058", "chNFe", n.chNFe, "Chave de acesso das NF-e referenciadas");
        campo(tcStr, "#059", "SegCodBarra", 36, 36, 0, n.SegCodBarra, "Segundo código de barras");
        if (v3()) campo(tcStr, "#050", "indReentrega", 1, 1, 0, n.indReentrega, "Indicador de reentrega");
        GerarUnidadesTransporte(n.infUnidTransp);
        GerarPerigosos(n.peri, "#369");
        Gerador.wGrupo("/infNFe");
      }
      limite(m.infNFe.Count(), 10000, "#057", "infNFe");
      for (const auto& n : m.infNF) {
        Gerador.wGrupo("infNF", "#060");
        Gerador.wCampoCNPJ("#061", n.CNPJ, 1058, true);
        campo(tcStr, "#062", "UF", 2, 2, 1, n.UF, "Inscrição Estadual");
        campo(tcStr, "#063", "nNF", 1, 20, 1, std::to_string(n.nNF), "Número do Documento Fiscal");
        inteiro("#064", "serie", 1, 3, 1, n.serie, "Série do Documento Fiscal");
        campo(tcDat, "#065", "dEmi", 10, 10, 1, n.dEmi, "Data de emissão");
        dec(tcDe2, "#066", "vNF", 1, 15, 1, n.vNF, "Valor do documento");
        inteiro("#067", "PIN", 2, 9, 0, n.PIN, "PIN SUFRAMA");
        GerarUnidadesTransporte(n.infUnidTransp);
        Gerador.wGrupo("/infNF");
      }
      limite(m.infNF.Count(), 10000, "#060", "infNF");
    }

    // Manifests carried along depend on the modal, not on the issuer type, so they may follow
    // either kind of document above.
    if (MDFe.Ide.modal == moAquaviario) {
      for (const auto& t : m.infMDFeTransp) {
        Gerador.wGrupo("infMDFeTransp", "#057");
        chave("#058", "chMDFe", t.chMDFe, "Chave de acesso das NF-e referenciadas");
        if (v3()) campo(tcStr, "#050", "indReentrega", 1, 1, 0, t.indReentrega, "Indicador de reentrega");
        GerarUnidadesTransporte(t.infUnidTransp);
        GerarPerigosos(t.peri, "#369");
        Gerador.wGrupo("/infMDFeTransp");
      }
      limite(m.infMDFeTransp.Count(), 10000, "#057", "infMDFeTransp");
    }
    Gerador.wGrupo("/infMunDescarga");
  }
  // This limit is for the whole manifest, whereas the limits of 10000 inside the loop apply per
  // town and per list.
  limite(MDFe.infDoc.infMunDescarga.Count(), 1000, "#045", "infMunDescarga");
  Gerador.wGrupo("/infDoc");
}

void TMDFeW::GerarSeg() {
  for (const auto& s : MDFe.seg) {
    Gerador.wGrupo("seg", "#118");
    Gerador.wGrupo("infResp", "#119");
    campo(tcStr, "#120", "respSeg", 1, 1, 1, RspSegMDFeToStr(s.respSeg), "Responsável pelo Seguro");
    // The responsible party is identified only when it is the one hiring the service; for another
    // value of respSeg a filled CNPJCPF is not written.
    if (s.respSeg == rsTomadorServico) Gerador.wCampoCNPJCPF("#121", "#122", s.CNPJCPF, false, true);
    Gerador.wGrupo("/infResp");
    const auto tpEmit = MDFe.Ide.tpEmit;
    // For these two issuer types the insurer group is written even with empty fields, so that
    // missing data is noticed. Other issuers get it only when both name and CNPJ are given; a name
    // alone is dropped.
    if (tpEmit == teTransportadora || tpEmit == teTranspCTeGlobalizado ||
        (!s.xSeg.empty() && !s.CNPJ.empty())) {
      Gerador.wGrupo("infSeg", "#123");
      campo(tcStr, "#124", "xSeg", 1, 30, 1, s.xSeg, "Nome da Seguradora");
      Gerador.wCampoCNPJ("#125", s.CNPJ, 1058, true);
      Gerador.wGrupo("/infSeg");
    }
    campo(tcStr, "#126", "nApol", 1, 20, 0, s.nApol, "Número da Apólice");
    for (const auto& a : s.aver)
      campo(tcStr, "#127", "nAver", 1, 40, 0, a.nAver, "Número da Averbação");
    limite(s.aver.Count(), 990, "#369", "nAver");
    Gerador.wGrupo("/seg");
  }
  limite(MDFe.seg.Count(), 990, "#118", "seg", "Informações de seguro da carga");
}

void TMDFeW::GerarLocal(const char* grupo, const TinfLocal& l) {
  Gerador.wGrupo(grupo, "#");
  // The postal code wins over the coordinates. Otherwise one coordinate other than zero is enough
  // to write both, so a point on the equator, with latitude 0 and longitude -51, is still
  // complete.
  if (l.CEP > 0) {
    inteiro("#", "CEP", 8, 8, 1, l.CEP, "CEP");
  } else if (l.latitude != 0 || l.longitude != 0) {
    campo(tcDe6, "#", "latitude", 1, 10, 1, l.latitude, "Latitude");
    campo(tcDe6, "#", "longitude", 1, 11, 1, l.longitude, "Longitude");
  }
  Gerador.wGrupo(std::string("/") + grupo);
}

void TMDFeW::GerarProdPred() {
  const TprodPred& p = MDFe.prodPred;
  // The description decides for the whole group: without xProd, a filled NCM, cEAN or place is not
  // written either.
  if (p.xProd.empty()) return;
  Gerador.wGrupo("prodPred", "#");
  campo(tcStr, "#", "tpCarga", 2, 2, 1, TpCargaToStr(p.tpCarga), "Tipo de Carga");
  campo(tcStr, "#", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço");
  campo(tcStr, "#", "cEAN", 0, 14, 0, p.cEAN, "Código de Barra do Item");
  campo(tcStr, "#", "NCM", 2, 8, 0, p.NCM, "Código NCM");
  // Repeats the conditions under which GerarLocal has something to write; a change in one has to
  // be made in the other.
  auto vazio = [](const TinfLocal& l) { return l.CEP <= 0 && l.latitude == 0 && l.longitude == 0; };
  // One place with data is enough to open the group, and both places are then written in loading
  // and unloading order.
  if (!vazio(p.infLocalCarrega) || !vazio(p.infLocalDescarrega)) {
    Gerador.wGrupo("infLotacao", "#");
    GerarLocal("infLocalCarrega", p.infLocalCarrega);
    GerarLocal("infLocalDescarrega", p.infLocalDescarrega);
    Gerador.wGrupo("/infLotacao");
  }
  Gerador.wGrupo("/prodPred");
}

// Counts and sums come from MDFe.tot as the caller filled them and are not worked out from the
// document lists. The cargo value goes out with two decimal places and the weight with four.
void TMDFeW::GerarTot() {
  const Ttot& t = MDFe.tot;
  Gerador.wGrupo("tot", "#068");
  inteiro("#069", "qCTe", 1, 4, 0, t.qCTe, "Quantidade total de CTe relacionados no Manifesto");
  inteiro("#070", "qCT", 1, 4, 0, t.qCT, "Quantidade total de CT relacionados no Manifesto");
  inteiro("#071", "qNFe", 1, 4, 0, t.qNFe, "Quantidade total de NFe relacionados no Manifesto");
  inteiro("#072", "qNF", 1, 4, 0, t.qNF, "Quantidade total de NF relacionados no Manifesto");
  inteiro("#072", "qMDFe", 1, 4, 0, t.qMDFe, "Quantidade total de NF relacionados no Manifesto");
  dec(tcDe2, "#073", "vCarga", 1, 15, 1, t.vCarga, "Valor do documento");
  campo(tcStr, "#074", "cUnid", 2, 2, 1, UnidMedToStr(t.cUnid), "Código da unidade de medida");
  dec(tcDe4, "#075", "qCarga", 1, 15, 1, t.qCarga,
      "Peso Bruto Total da Carga / Mercadoria Transportada");
  Gerador.wGrupo("/tot");
}

void TMDFeW::GerarLacres() {
  for (const auto& l : MDFe.lacres) {
    Gerador.wGrupo("lacres", "#076");
    campo(tcStr, "#077", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
    Gerador.wGrupo("/lacres");
  }
  // As in GerarSeg, the last argument gives the alert its own description.
  limite(MDFe.lacres.Count(), 990, "#076", "lacres", "Grupo de lacres");
}

void TMDFeW::GerarAutXML() {
  for (const auto& a : MDFe.autXML) {
    Gerador.wGrupo("autXML", "#140");
    Gerador.wCampoCNPJCPF("#141", "#142", a.CNPJCPF, true, true);
    Gerador.wGrupo("/autXML");
  }
  // The list allows ten authorised parties; an eleventh is written and raises an alert.
  limite(MDFe.autXML.Count(), 10, "#140", "autXML");
}

void TMDFeW::GerarInfAdic() {
  const TinfAdic& a = MDFe.infAdic;
  // Avoids an empty infAdic element; with one of the two texts filled, the group is written.
  if (a.infAdFisco.empty() && a.infCpl.empty()) return;
  Gerador.wGrupo("infAdic", "#078");
  campo(tcStr, "#079", "infAdFisco", 1, 2000, 0, a.infAdFisco,
        "Informações adicionais de interesse do Fisco");
  campo(tcStr, "#080", "infCpl", 1, 2000, 0, a.infCpl,
        "Informações complementares de interesse do contribuinte");
  Gerador.wGrupo("/infAdic");
}

void TMDFeW::GerarInfRespTec() {
  const TinfRespTec& r = MDFe.infRespTec;
  // A missing CNPJ means that no technical contact was given, and the rest of the group is
  // ignored.
  if (r.CNPJ.empty()) return;
  Gerador.wGrupo("infRespTec", "#081");
  Gerador.wCampoCNPJ("#82", r.CNPJ, 1058, true);
  campo(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome do Contato");
  campo(tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de Email");
  campo(tcStr, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
  // Identifier and hash go together or not at all, so both the number and the secret must be set
  // on the writer. The hash also covers chave_, which GerarXml computes before any group is
  // written; a changed key therefore needs a new hash.
  if (IdCSRT != 0 && !CSRT.empty()) {
    inteiro("#086", "idCSRT", 3, 3, 1, IdCSRT,
            "Identificador CSRT - Código de Segurança do Responsável Técnico");
    campo(tcStr, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, chave_),
          "Hash do CSRT - Código de Segurança do Responsável Técnico");
  }
  Gerador.wGrupo("/infRespTec");
}

}  // namespace fiscal::mdfe
