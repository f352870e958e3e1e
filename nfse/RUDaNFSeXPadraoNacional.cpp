/*
 * Turns a service note into DPS XML, reads DPS or NFS-e XML back into the record, and exchanges
 * both with the national service as JSON over HTTP. To issue a note, the provider builds and signs
 * the XML, checks it against the schema, packs it as gzip and Base64 inside a JSON field, and
 * later unpacks the NFS-e from the answer the same way. The steps share path_ and method_: a
 * preparing step or ValidarSchema sets them, and CriarServiceClient copies them into the transport
 * object, so the client has to be created after them. Writer and reader mirror each other's
 * choices of tag, so a change to one usually needs its counterpart in the other.
 */
#include "nfse/RUDaNFSeXPadraoNacional.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <libxml/tree.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/codes/TabelaCodigos.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

namespace {


// Gives exactly n characters by keeping the end of the text: with n = 4, "107" becomes "0107" and
// "12345" becomes "2345". Campo, further down, keeps the beginning instead, so the two can't be
// swapped.
std::string Zeros(const std::string& s, std::size_t n) {
  std::string t = s.size() > n ? s.substr(s.size() - n) : s;
  t.insert(0, n - t.size(), '0');
  return t;
}

// Drops CR and LF without putting a space in their place, so "a\r\nb" becomes "ab".
std::string SemQuebras(std::string s) {
  std::erase(s, '\r');
  std::erase(s, '\n');
  return s;
}

}  // namespace

// Compresses the whole input in one call and returns a gzip stream, which DescompactarGZip can
// read back. The byte count is cast to zlib's uInt, so the input length has to fit in that type.
std::string CompactarGZip(const std::string& dados) {
  z_stream z{};
  // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own format;
  // the inflating side has to use the same setting.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw fiscal::ERUDaDFeException("Falha ao compactar");
  // The buffer is sized for the worst case plus 32 spare bytes, because deflate is called just
  // once with Z_FINISH and has no loop to supply more room.
  std::string saida(deflateBound(&z, dados.size()) + 32, '\0');
  // zlib declares its input pointer as non-const but only reads through it, hence the const_cast.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  const int r = deflate(&z, Z_FINISH);
  // total_out has to be read before deflateEnd, and it cuts the oversized buffer to the bytes
  // really produced.
  saida.resize(z.total_out);
  deflateEnd(&z);
  // The result is tested after deflateEnd, so the stream's memory is released on failure too.
  // Anything but Z_STREAM_END means the output is incomplete.
  if (r != Z_STREAM_END) throw fiscal::ERUDaDFeException("Falha ao compactar");
  return saida;
}

// Inflates one gzip stream piece by piece, since the final size isn't known beforehand. Empty, cut
// or corrupt input raises an exception, so a caller never receives a partial text. Bytes after the
// end of the first stream are ignored.
std::string DescompactarGZip(const std::string& dados) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw fiscal::ERUDaDFeException("Falha ao descompactar");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  std::string saida;
  char buf[16384];
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    // Only the filled part of the buffer is appended: 40000 bytes of output would arrive as 16384,
    // 16384 and 7232 when each earlier round fills the buffer.
    saida.append(buf, sizeof buf - z.avail_out);
    // Z_BUF_ERROR with no input left means the stream stops before its end; the test after the
    // loop turns that into the exception.
    if (r == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (r != Z_STREAM_END) throw fiscal::ERUDaDFeException("Dados compactados inválidos");
  return saida;
}

// ---- writer --------------------------------------------------------------------------------

namespace {
// A part of the identifier: cut to its first `n` characters, or left-padded with zeros.
std::string Campo(const std::string& s, std::size_t n) {
  // Trimming comes before the cut, so blanks around the value don't use up its n places. After the
  // cut the size is at most n, which keeps the subtraction on the next line from wrapping round.
  std::string t = rtl::Trim(s).substr(0, n);
  t.insert(0, n - t.size(), '0');
  return t;
}
// The six-digit national service code: a code of six digits as held; the municipal item
// and sub-item (four digits) take the first unfolding, "01".
std::string CodigoTributacaoNacional(const std::string& item) {
  // Traced for "1.07": the digits are "107", Zeros makes "0107", and the result is "010701". A
  // held "010702" has six digits and passes through unchanged.
  const std::string d = Digitos(item);
  return d.size() == 6 ? d : Zeros(d, 4) + "01";
}
}  // namespace

// Takes the municipality from the provider's address and falls back to CodMunEmit when the address
// has none. IdDPS and the place of issue both go through here, so they use the same fallback.
std::string TNFSeW_PadraoNacional::MunicipioEmissor() const {
  const std::string m = Digitos(NFSe->Prestador.Endereco.CodigoMunicipio);
  return m.empty() ? std::to_string(CodMunEmit) : m;
}

// Joins fixed-width parts after "DPS": municipality 7, kind of document 1, document 14, series 5
// and number 15, which makes 42 digits. PrepararConsultaNFSeporRps accepts just that shape, so a
// changed width must be changed there too. Series "1" and number "25" end the text as "00001" and
// "000000000000025".
std::string TNFSeW_PadraoNacional::IdDPS() const {
  const std::string doc = Digitos(NFSe->Prestador.IdentificacaoPrestador.CpfCnpj);
  // Eleven digits count as a CPF and give "1"; any other length, even an empty document, gives
  // "2". A CPF is then padded with three zeros to fill the 14 places.
  return "DPS" + Campo(MunicipioEmissor(), 7) + (doc.size() == 11 ? "1" : "2") + Campo(doc, 14) +
         Campo(Digitos(NFSe->IdentificacaoRps.Serie), 5) + Campo(Digitos(NFSe->IdentificacaoRps.Numero), 15);
}

// Builds the whole DPS in the order the groups are called here, which is the element order of the
// result. NFSe has to point to a record before the call. It returns true whatever alerts the
// generator has gathered, so the caller has to look at the alerts itself, as PrepararEmitir does.
bool TNFSeW_PadraoNacional::GerarXml() {
  Configuracao();
  Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
  // The generator keeps its text and alerts between runs; without clearing both, a second call
  // would append to the first document.
  Gerador.ListaDeAlertas.clear();
  Gerador.ArquivoFormatoXML.clear();
  auto& n = *NFSe;
  // The identifier is stored in the record before the infDPS tag is opened, because the tag's
  // attribute is taken from there.
  n.InfID.ID = IdDPS();
  Gerador.wGrupo("DPS xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"");
  const std::string& ident = provider_.ConfigGeral().Identificador;
  // The attribute goes into the text that opens the group, while the closing call further down
  // uses the bare name. With no configured identifier name the tag gets no attribute at all.
  Gerador.wGrupo(ident.empty() ? "infDPS" : "infDPS " + ident + "=\"" + n.InfID.ID + "\"");
  // Just taProducao gives "1"; every other value of Ambiente is sent as "2".
  Gerador.wCampo(tcStr, "#1", "tpAmb", 1, 1, 1, Ambiente == taProducao ? "1" : "2");
  // Local time with the offset of the provider's state at that moment.
  const std::string fuso = FusoDaUF(provider_.Owner(), n.Prestador.Endereco.UF, n.DataEmissao);
  // The 25 places are a date (10), the letter T (1), a time (8) and an offset such as -03:00 (6).
  Gerador.wCampo(tcStr, "#1", "dhEmi", 25, 25, 1, fiscal::DataHoraComFuso(fuso, n.DataEmissao), "Data de emissão");
  Gerador.wCampo(tcStr, "#1", "verAplic", 1, 20, 1, n.verAplic.empty() ? std::string("Vorlen") : n.verAplic);
  Gerador.wCampo(tcInt, "#1", "serie", 1, 5, 1, Digitos(n.IdentificacaoRps.Serie));
  Gerador.wCampo(tcStr, "#1", "nDPS", 1, 15, 1, Digitos(n.IdentificacaoRps.Numero));
  Gerador.wCampo(tcDat, "#1", "dCompet", 10, 10, 1, n.Competencia);
  Gerador.wCampo(tcStr, "#1", "tpEmit", 1, 1, 1, tpEmitToStr(n.tpEmit));
  // The place of issue follows whoever issues the document: the customer's municipality, the
  // intermediary's, or the provider's for the remaining case.
  const std::string locEmi = n.tpEmit == teTomador          ? Digitos(n.Tomador.Endereco.CodigoMunicipio)
                             : n.tpEmit == teIntermediario ? Digitos(n.Intermediario.Endereco.CodigoMunicipio)
                                                            : MunicipioEmissor();
  Gerador.wCampo(tcStr, "#1", "cLocEmi", 7, 7, 1, locEmi);
  // The replaced note's key decides whether the group exists; a reason held without a key isn't
  // written.
  if (!n.subst.chSubstda.empty()) {
    Gerador.wGrupo("subst");
    Gerador.wCampo(tcStr, "#1", "chSubstda", 1, 50, 1, n.subst.chSubstda);
    Gerador.wCampo(tcStr, "#1", "cMotivo", 2, 2, 1, cMotivoToStr(n.subst.cMotivo));
    Gerador.wCampo(tcStr, "#1", "xMotivo", 15, 255, 0, n.subst.xMotivo);
    Gerador.wGrupo("/subst");
  }
  GerarPrestador();
  const auto& t = n.Tomador;
  // The name decides whether the customer appears. A customer with a document number but no name
  // is left out, and the intermediary below follows the same rule.
  if (!t.RazaoSocial.empty())
    GerarPessoa("toma", t.IdentificacaoTomador, t.RazaoSocial, t.Endereco, t.Contato);
  const auto& i = n.Intermediario;
  if (!i.RazaoSocial.empty()) GerarPessoa("interm", i.Identificacao, i.RazaoSocial, i.Endereco, i.Contato);
  GerarServico();
  GerarValores();
  Gerador.wGrupo("/infDPS");
  Gerador.wGrupo("/DPS");
  return true;
}

// Writes one identification out of three: the CPF or CNPJ if held, else the foreign NIF, else
// cNaoNIF with "0". A record holding both a CNPJ and a NIF therefore sends just the CNPJ.
// LerIdentificacao applies the same preference when reading.
void TNFSeW_PadraoNacional::GerarIdentificacao(const TIdentificacao& id) {
  if (!id.CpfCnpj.empty())
    Gerador.wCampoCNPJCPF("#1", "#1", id.CpfCnpj, true, true);
  else if (!id.Nif.empty())
    Gerador.wCampo(tcStr, "#1", "NIF", 1, 40, 1, id.Nif);
  else
    Gerador.wCampo(tcStr, "#1", "cNaoNIF", 1, 1, 1, "0");
  Gerador.wCampo(tcStr, "#1", "CAEPF", 1, 14, 0, id.CAEPF);
  Gerador.wCampo(tcStr, "#1", "IM", 1, 15, 0, id.InscricaoMunicipal);
}

// A filled municipality code makes the address domestic, an empty one makes it foreign; UF and
// country aren't consulted for that choice. The street lines follow either block inside the same
// "end" group. With nacionalSoComCep, a domestic address without a post code gets neither block,
// just the street lines.
void TNFSeW_PadraoNacional::GerarEnderecoPessoa(const TEndereco& e, bool nacionalSoComCep) {
  Gerador.wGrupo("end");
  if (!e.CodigoMunicipio.empty()) {
    if (!nacionalSoComCep || !e.CEP.empty()) {
      Gerador.wGrupo("endNac");
      Gerador.wCampo(tcStr, "#1", "cMun", 7, 7, 1, Digitos(e.CodigoMunicipio));
      Gerador.wCampo(tcStr, "#1", "CEP", 8, 8, 1, Digitos(e.CEP));
      Gerador.wGrupo("/endNac");
    }
  } else {
    Gerador.wGrupo("endExt");
    Gerador.wCampo(tcStr, "#1", "cPais", 2, 2, 1, CodIBGEPaisToSiglaISO2(e.CodigoPais));
    // For a foreign address the record reuses its domestic fields: CEP holds the foreign postal
    // code and UF the state or province. LerEnderecoPessoa fills them back the same way.
    Gerador.wCampo(tcStr, "#1", "cEndPost", 1, 11, 1, e.CEP);
    Gerador.wCampo(tcStr, "#1", "xCidade", 1, 60, 1, e.xMunicipio);
    Gerador.wCampo(tcStr, "#1", "xEstProvReg", 1, 60, 1, e.UF);
    Gerador.wGrupo("/endExt");
  }
  GerarLogradouro(e);
  Gerador.wGrupo("/end");
}

void TNFSeW_PadraoNacional::GerarLogradouro(const TEndereco& e) {
  Gerador.wCampo(tcStr, "#1", "xLgr", 1, 255, 1, e.Endereco);
  Gerador.wCampo(tcStr, "#1", "nro", 1, 60, 1, e.Numero);
  Gerador.wCampo(tcStr, "#1", "xCpl", 1, 156, 0, e.Complemento);
  Gerador.wCampo(tcStr, "#1", "xBairro", 1, 60, 1, e.Bairro);
}

// Writes the site of a work or an event. Here a filled UF means an address abroad, unlike
// GerarEnderecoPessoa, which looks at the municipality. Callers have to leave UF empty for a
// domestic site, as LerEnderecoLocal does, or the site is written as foreign.
void TNFSeW_PadraoNacional::GerarEnderecoLocal(const TEndereco& e) {
  Gerador.wGrupo("end");
  if (!e.UF.empty()) {
    Gerador.wGrupo("endExt");
    Gerador.wCampo(tcStr, "#1", "cEndPost", 1, 11, 1, e.CEP);
    Gerador.wCampo(tcStr, "#1", "xCidade", 1, 60, 1, e.xMunicipio);
    Gerador.wCampo(tcStr, "#1", "xEstProvReg", 1, 60, 1, e.UF);
    Gerador.wGrupo("/endExt");
  } else {
    Gerador.wCampo(tcStr, "#1", "CEP", 8, 8, 1, Digitos(e.CEP));
  }
  GerarLogradouro(e);
  Gerador.wGrupo("/end");
}

void TNFSeW_PadraoNacional::GerarContato(const TContato& c) {
  Gerador.wCampo(tcStr, "#1", "fone", 6, 20, 0, Digitos(c.Telefone));
  Gerador.wCampo(tcStr, "#1", "email", 1, 80, 0, c.Email);
}

// Shared by customer, intermediary and the supplier of a deduction document. The tag is used both
// to open and to close the group, so it must be a bare name without attributes.
void TNFSeW_PadraoNacional::GerarPessoa(const char* tag, const TIdentificacao& id, const std::string& nome,
                                        const TEndereco& e, const TContato& c) {
  Gerador.wGrupo(tag);
  GerarIdentificacao(id);
  Gerador.wCampo(tcStr, "#1", "xNome", 1, 300, 1, nome);
  // The address needs either a municipality or a country code; street lines alone don't bring it
  // out. The false argument keeps endNac even when the post code is empty.
  if (!e.CodigoMunicipio.empty() || e.CodigoPais != 0) GerarEnderecoPessoa(e, false);
  GerarContato(c);
  Gerador.wGrupo(std::string("/") + tag);
}

// Writes the service provider together with its tax regime. GerarPessoa isn't used because here
// the name is optional, the address depends on the issuer, and regTrib has to come last inside the
// group.
void TNFSeW_PadraoNacional::GerarPrestador() {
  const auto& n = *NFSe;
  const auto& p = n.Prestador;
  Gerador.wGrupo("prest");
  GerarIdentificacao(p.IdentificacaoPrestador);
  Gerador.wCampo(tcStr, "#1", "xNome", 1, 300, 0, p.RazaoSocial);
  // The provider's address is sent just when the customer or the intermediary issues the document,
  // and then only if a street is held.
  if (n.tpEmit != tePrestador && !p.Endereco.Endereco.empty()) GerarEnderecoPessoa(p.Endereco, true);
  GerarContato(p.Contato);
  Gerador.wGrupo("regTrib");
  Gerador.wCampo(tcStr, "#1", "opSimpNac", 1, 1, 1, OptanteSNToCodigo(n.OptanteSN),
                 "Indicador do Optante pelo Simples Nacional");
  // The way of assessing taxes is written for osnOptanteMEEPP alone; for the other options the tag
  // is absent.
  if (n.OptanteSN == osnOptanteMEEPP)
    Gerador.wCampo(tcStr, "#1", "regApTribSN", 1, 1, 1, RegimeApuracaoSNToStr(n.RegimeApuracaoSN));
  Gerador.wCampo(tcStr, "#1", "regEspTrib", 1, 1, 1, provider_.RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao),
                 "Regime Especial de Tributação do ISSQN");
  Gerador.wGrupo("/regTrib");
  Gerador.wGrupo("/prest");
}

// Writes the service and its optional groups. Each optional group hangs on one field or a few: if
// they are empty or zero, the whole group is dropped, even when its other fields hold data. The
// sequence of groups is part of the layout and should be kept.
void TNFSeW_PadraoNacional::GerarServico() {
  const auto& s = NFSe->Servico;
  Gerador.wGrupo("serv");
  Gerador.wGrupo("locPrest");
  Gerador.wCampo(tcStr, "#1", "cLocPrestacao", 7, 7, 0, Digitos(s.CodigoMunicipio));
  // Codes 0 and 1058 write no country tag; any other code is sent as its two-letter form.
  if (s.CodigoPais != 0 && s.CodigoPais != 1058)
    Gerador.wCampo(tcStr, "#1", "cPaisPrestacao", 2, 2, 0, CodIBGEPaisToSiglaISO2(s.CodigoPais));
  Gerador.wGrupo("/locPrest");
  Gerador.wGrupo("cServ");
  Gerador.wCampo(tcStr, "#1", "cTribNac", 6, 6, 1, CodigoTributacaoNacional(s.ItemListaServico));
  Gerador.wCampo(tcStr, "#1", "cTribMun", 3, 3, 0, s.CodigoTributacaoMunicipio);
  Gerador.wCampo(tcStr, "#1", "xDescServ", 1, 2000, 1, s.Discriminacao);
  Gerador.wCampo(tcStr, "#1", "cNBS", 9, 9, 0, s.CodigoNBS);
  Gerador.wCampo(tcStr, "#1", "cIntContrib", 1, 20, 0, s.CodigoInterContr);
  Gerador.wGrupo("/cServ");
  const auto& ce = s.comExt;
  // The amount in foreign currency switches the group on, so a foreign trade record with an amount
  // of zero sends nothing.
  if (ce.vServMoeda > Decimal()) {
    Gerador.wGrupo("comExt");
    Gerador.wCampo(tcStr, "#1", "mdPrestacao", 1, 1, 1, mdPrestacaoToStr(ce.mdPrestacao));
    Gerador.wCampo(tcStr, "#1", "vincPrest", 1, 1, 1, vincPrestToStr(ce.vincPrest));
    Gerador.wCampo(tcInt, "#1", "tpMoeda", 3, 3, 1, ce.tpMoeda);
    wValor(tcDe2, "#1", "vServMoeda", 1, 15, 1, ce.vServMoeda);
    Gerador.wCampo(tcStr, "#1", "mecAFComexP", 2, 2, 1, mecAFComexPToStr(ce.mecAFComexP));
    Gerador.wCampo(tcStr, "#1", "mecAFComexT", 2, 2, 1, mecAFComexTToStr(ce.mecAFComexT));
    Gerador.wCampo(tcStr, "#1", "movTempBens", 1, 1, 1, MovTempBensToStr(ce.movTempBens));
    Gerador.wCampo(tcStr, "#1", "nDI", 1, 12, 0, ce.nDI);
    Gerador.wCampo(tcStr, "#1", "nRE", 1, 12, 0, ce.nRE);
    Gerador.wCampo(tcInt, "#1", "mdic", 1, 1, 1, ce.mdic);
    Gerador.wGrupo("/comExt");
  }
  const auto& l = s.Locacao;
  if (!l.extensao.empty()) {
    Gerador.wGrupo("lsadppu");
    Gerador.wCampo(tcStr, "#1", "categ", 1, 1, 1, categToStr(l.categ));
    Gerador.wCampo(tcStr, "#1", "objeto", 1, 1, 1, objetoToStr(l.objeto));
    Gerador.wCampo(tcStr, "#1", "extensao", 1, 5, 1, l.extensao);
    Gerador.wCampo(tcInt, "#1", "nPostes", 1, 6, 1, l.nPostes);
    Gerador.wGrupo("/lsadppu");
  }
  const auto& o = NFSe->ConstrucaoCivil;
  // Any of the four fields opens the group, but one way of naming the work is written: the work's
  // code, else the property registration, else the address. With both a code and an address, the
  // address stays out.
  if (!o.CodigoObra.empty() || !o.inscImobFisc.empty() || !o.Endereco.CEP.empty() || !o.Endereco.Endereco.empty()) {
    Gerador.wGrupo("obra");
    if (!o.CodigoObra.empty())
      Gerador.wCampo(tcStr, "#1", "cObra", 1, 30, 1, o.CodigoObra);
    else if (!o.inscImobFisc.empty())
      Gerador.wCampo(tcStr, "#1", "inscImobFisc", 1, 30, 1, o.inscImobFisc);
    else
      GerarEnderecoLocal(o.Endereco);
    Gerador.wGrupo("/obra");
  }
  // The event's name and identifier are "desc" and "id" in the layout 1.00 this writer
  // declares (later layouts name them "xNome" and "idAtvEvt").
  const auto& ev = s.Evento;
  if (!ev.xNome.empty()) {
    Gerador.wGrupo("atvEvento");
    Gerador.wCampo(tcStr, "#1", "desc", 1, 255, 1, ev.xNome);
    Gerador.wCampo(tcDat, "#1", "dtIni", 10, 10, 1, ev.dtIni);
    Gerador.wCampo(tcDat, "#1", "dtFim", 10, 10, 1, ev.dtFim);
    // The event is located by its identifier when there is one and by its address otherwise, not
    // by both.
    if (!ev.idAtvEvt.empty())
      Gerador.wCampo(tcStr, "#1", "id", 1, 30, 1, ev.idAtvEvt);
    else
      GerarEnderecoLocal(ev.Endereco);
    Gerador.wGrupo("/atvEvento");
  }
  const auto& r = s.ExplRod;
  if (r.nEixos >= 1) {
    Gerador.wGrupo("explRod");
    Gerador.wCampo(tcStr, "#1", "categVeic", 2, 2, 1, categVeicToStr(r.categVeic));
    Gerador.wCampo(tcInt, "#1", "nEixos", 1, 2, 1, r.nEixos);
    Gerador.wCampo(tcStr, "#1", "rodagem", 1, 1, 1, rodagemToStr(r.rodagem));
    Gerador.wCampo(tcStr, "#1", "sentido", 1, 3, 1, r.sentido);
    Gerador.wCampo(tcStr, "#1", "placa", 7, 7, 1, r.placa);
    Gerador.wCampo(tcStr, "#1", "codAcessoPed", 10, 10, 1, r.codAcessoPed);
    Gerador.wCampo(tcStr, "#1", "codContrato", 4, 4, 1, r.codContrato);
    Gerador.wGrupo("/explRod");
  }
  const auto& ic = s.infoCompl;
  if (!ic.idDocTec.empty() || !ic.docRef.empty() || !ic.xInfComp.empty()) {
    Gerador.wGrupo("infoCompl");
    Gerador.wCampo(tcStr, "#1", "idDocTec", 1, 40, 0, ic.idDocTec);
    Gerador.wCampo(tcStr, "#1", "docRef", 1, 255, 0, ic.docRef);
    Gerador.wCampo(tcStr, "#1", "xInfComp", 1, 2000, 0, ic.xInfComp);
    Gerador.wGrupo("/infoCompl");
  }
  Gerador.wGrupo("/serv");
}

// Writes one document that justifies a deduction. The chain picks the first reference held:
// national NFS-e key, NF-e key, municipal note, older note, other fiscal document, and last any
// other document. A record with chNFSe and chNFe filled thus sends chNFSe alone. Type, date,
// amounts and supplier follow in every case.
void TNFSeW_PadraoNacional::GerarDocumentoDeducao(const TDocDeducaoCollectionItem& d) {
  Gerador.wGrupo("docDedRed");
  if (!d.chNFSe.empty()) {
    Gerador.wCampo(tcStr, "#1", "chNFSe", 50, 50, 1, d.chNFSe);
  } else if (!d.chNFe.empty()) {
    Gerador.wCampo(tcStr, "#1", "chNFe", 44, 44, 1, d.chNFe);
  } else if (!d.NFSeMun.cMunNFSeMun.empty()) {
    Gerador.wGrupo("NFSeMun");
    Gerador.wCampo(tcStr, "#1", "cMunNFSeMun", 7, 7, 1, d.NFSeMun.cMunNFSeMun);
    Gerador.wCampo(tcStr, "#1", "nNFSeMun", 15, 15, 1, d.NFSeMun.nNFSeMun);
    Gerador.wCampo(tcStr, "#1", "cVerifNFSeMun", 1, 9, 1, d.NFSeMun.cVerifNFSeMun);
    Gerador.wGrupo("/NFSeMun");
  } else if (!d.NFNFS.nNFS.empty()) {
    Gerador.wGrupo("NFNFS");
    Gerador.wCampo(tcStr, "#1", "nNFS", 7, 7, 1, d.NFNFS.nNFS);
    Gerador.wCampo(tcStr, "#1", "modNFS", 15, 15, 1, d.NFNFS.modNFS);
    Gerador.wCampo(tcStr, "#1", "serieNFS", 1, 15, 1, d.NFNFS.serieNFS);
    Gerador.wGrupo("/NFNFS");
  } else if (!d.nDocFisc.empty()) {
    Gerador.wCampo(tcStr, "#1", "nDocFisc", 1, 255, 1, d.nDocFisc);
  } else {
    Gerador.wCampo(tcStr, "#1", "nDoc", 1, 255, 0, d.nDoc);
  }
  Gerador.wCampo(tcStr, "#1", "tpDedRed", 1, 2, 1, tpDedRedToStr(d.tpDedRed));
  Gerador.wCampo(tcStr, "#1", "xDescOutDed", 1, 150, 0, d.xDescOutDed);
  Gerador.wCampo(tcDat, "#1", "dtEmiDoc", 10, 10, 1, d.dtEmiDoc);
  wValor(tcDe2, "#1", "vDedutivelRedutivel", 1, 15, 1, d.vDedutivelRedutivel);
  wValor(tcDe2, "#1", "vDeducaoReducao", 1, 15, 1, d.vDeducaoReducao);
  const auto& f = d.fornec;
  if (!f.RazaoSocial.empty()) GerarPessoa("fornec", f.Identificacao, f.RazaoSocial, f.Endereco, f.Contato);
  Gerador.wGrupo("/docDedRed");
}

// Writes amounts, discounts, deductions and taxes. Where the layout offers alternatives, an
// if/else chain sends the first one that is above zero, so the order of the tests sets the
// priority among values that are filled together.
void TNFSeW_PadraoNacional::GerarValores() {
  const auto& v = NFSe->Servico.Valores;
  const Decimal zero;
  Gerador.wGrupo("valores");
  Gerador.wGrupo("vServPrest");
  wValor(tcDe2, "#1", "vReceb", 1, 15, 0, v.ValorRecebido);
  wValor(tcDe2, "#1", "vServ", 1, 15, 1, v.ValorServicos);  // the schema requires it
  Gerador.wGrupo("/vServPrest");
  // Either discount opens the group; both are passed as optional fields, so one of them may be
  // zero.
  if (v.DescontoIncondicionado > zero || v.DescontoCondicionado > zero) {
    Gerador.wGrupo("vDescCondIncond");
    wValor(tcDe2, "#1", "vDescIncond", 1, 15, 0, v.DescontoIncondicionado);
    wValor(tcDe2, "#1", "vDescCond", 1, 15, 0, v.DescontoCondicionado);
    Gerador.wGrupo("/vDescCondIncond");
  }
  // A percentage wins over an amount, and an amount over the list of documents. With a rate of 10
  // and two documents held, just pDR is written and the documents are left out.
  if (v.AliquotaDeducoes > zero || v.ValorDeducoes > zero || v.DocDeducao.Count() > 0) {
    Gerador.wGrupo("vDedRed");
    if (v.AliquotaDeducoes > zero) {
      wValor(tcDe2, "#1", "pDR", 1, 5, 1, v.AliquotaDeducoes);
    } else if (v.ValorDeducoes > zero) {
      wValor(tcDe2, "#1", "vDR", 1, 15, 1, v.ValorDeducoes);
    } else {
      Gerador.wGrupo("documentos");
      for (std::size_t i = 0; i < v.DocDeducao.Count(); ++i) GerarDocumentoDeducao(v.DocDeducao[i]);
      // The limit of 1000 documents raises an alert and cuts nothing: with 1001 documents all 1001
      // have already been written by the loop above.
      if (v.DocDeducao.Count() > 1000)
        Gerador.wAlerta("#1", "docDedRed", "", "Número de ocorrências maior que o máximo permitido - Máximo 1000");
      Gerador.wGrupo("/documentos");
    }
    Gerador.wGrupo("/vDedRed");
  }
  Gerador.wGrupo("trib");
  const auto& m = v.tribMun;
  Gerador.wGrupo("tribMun");
  Gerador.wCampo(tcStr, "#1", "tribISSQN", 1, 1, 1, tribISSQNToStr(m.tribISSQN));
  if (m.cPaisResult > 0) Gerador.wCampo(tcStr, "#1", "cPaisResult", 2, 2, 0, CodIBGEPaisToSiglaISO2(m.cPaisResult));
  if (!m.nBM.empty()) {
    Gerador.wGrupo("BM");
    Gerador.wCampo(tcStr, "#1", "tpBM", 1, 1, 1, tpBMToStr(m.tpBM));
    Gerador.wCampo(tcStr, "#1", "nBM", 14, 14, 1, m.nBM);
    // The reduction is sent as an amount if one is held, otherwise as a percentage, even a
    // percentage of zero, so the group always carries one of the two.
    if (m.vRedBCBM > zero)
      wValor(tcDe2, "#1", "vRedBCBM", 1, 15, 1, m.vRedBCBM);
    else
      wValor(tcDe2, "#1", "pRedBCBM", 1, 5, 1, m.pRedBCBM);
    Gerador.wGrupo("/BM");
  }
  if (!m.nProcesso.empty()) {
    Gerador.wGrupo("exigSusp");
    Gerador.wCampo(tcStr, "#1", "tpSusp", 1, 1, 1, tpSuspToStr(m.tpSusp));
    Gerador.wCampo(tcStr, "#1", "nProcesso", 30, 30, 1, m.nProcesso);
    Gerador.wGrupo("/exigSusp");
  }
  // The kind of immunity goes out just when the taxation itself is tiImunidade; a value left over
  // in the record for another taxation is ignored.
  if (m.tribISSQN == tiImunidade) Gerador.wCampo(tcStr, "#1", "tpImunidade", 1, 1, 0, tpImunidadeToStr(m.tpImunidade));
  wValor(tcDe2, "#1", "pAliq", 1, 3, 0, m.pAliq);
  Gerador.wCampo(tcStr, "#1", "tpRetISSQN", 1, 1, 1, tpRetISSQNToStr(m.tpRetISSQN));
  Gerador.wGrupo("/tribMun");
  // The federal group is "tribNac" in the layout 1.00 this writer declares ("tribFed"
  // from the later layouts on).
  const auto& f = v.tribFed;
  // Any positive base, rate or amount of PIS or COFINS counts. The flag is used twice: to open the
  // federal group and to write piscofins inside it, which keeps an empty piscofins from appearing
  // when there are just withholdings.
  const bool piscofins = f.vBCPisCofins > zero || f.pAliqPis > zero || f.pAliqCofins > zero || f.vPis > zero ||
                         f.vCofins > zero;
  if (piscofins || f.vRetCP > zero || f.vRetIRRF > zero || f.vRetCSLL > zero) {
    Gerador.wGrupo("tribNac");
    if (piscofins) {
      Gerador.wGrupo("piscofins");
      Gerador.wCampo(tcStr, "#1", "CST", 2, 2, 1, CSTToStr(f.CST));
      wValor(tcDe2, "#1", "vBCPisCofins", 1, 15, 0, f.vBCPisCofins);
      wValor(tcDe2, "#1", "pAliqPis", 1, 5, 0, f.pAliqPis);
      wValor(tcDe2, "#1", "pAliqCofins", 1, 5, 0, f.pAliqCofins);
      wValor(tcDe2, "#1", "vPis", 1, 15, 0, f.vPis);
      wValor(tcDe2, "#1", "vCofins", 1, 15, 0, f.vCofins);
      Gerador.wCampo(tcStr, "#1", "tpRetPisCofins", 1, 1, 0, tpRetPisCofinsToStr(f.tpRetPisCofins));
      Gerador.wGrupo("/piscofins");
    }
    wValor(tcDe2, "#1", "vRetCP", 1, 15, 0, f.vRetCP);
    wValor(tcDe2, "#1", "vRetIRRF", 1, 15, 0, f.vRetIRRF);
    wValor(tcDe2, "#1", "vRetCSLL", 1, 15, 0, f.vRetCSLL);
    Gerador.wGrupo("/tribNac");
  }
  const auto& t = v.totTrib;
  Gerador.wGrupo("totTrib");
  // Total taxes are sent in one form: amounts, else percentages, else the Simples Nacional share,
  // else the indicator. One positive member selects the form, and then all three spheres are
  // written, zeros included: a federal amount of 10 also sends state and municipal amounts of 0.
  if (t.vTotTribFed > zero || t.vTotTribEst > zero || t.vTotTribMun > zero) {
    Gerador.wGrupo("vTotTrib");
    wValor(tcDe2, "#1", "vTotTribFed", 1, 15, 1, t.vTotTribFed);
    wValor(tcDe2, "#1", "vTotTribEst", 1, 15, 1, t.vTotTribEst);
    wValor(tcDe2, "#1", "vTotTribMun", 1, 15, 1, t.vTotTribMun);
    Gerador.wGrupo("/vTotTrib");
  } else if (t.pTotTribFed > zero || t.pTotTribEst > zero || t.pTotTribMun > zero) {
    Gerador.wGrupo("pTotTrib");
    wValor(tcDe2, "#1", "pTotTribFed", 1, 5, 1, t.pTotTribFed);
    wValor(tcDe2, "#1", "pTotTribEst", 1, 5, 1, t.pTotTribEst);
    wValor(tcDe2, "#1", "pTotTribMun", 1, 5, 1, t.pTotTribMun);
    Gerador.wGrupo("/pTotTrib");
  } else if (t.indTotTrib == indSim) {
    if (t.pTotTribSN > zero) wValor(tcDe2, "#1", "pTotTribSN", 1, 5, 1, t.pTotTribSN);
  } else {
    Gerador.wCampo(tcStr, "#1", "indTotTrib", 1, 1, 1, indTotTribToStr(t.indTotTrib));
  }
  Gerador.wGrupo("/totTrib");
  Gerador.wGrupo("/trib");
  Gerador.wGrupo("/valores");
}

// ---- reader --------------------------------------------------------------------------------

namespace {
using No = const _xmlNode*;

// An element whose name changed between the layouts: the first present.
No FilhoDe(No no, std::initializer_list<std::string_view> nomes) {
  // The order of the names is a priority: if both are present, the first in the list is returned.
  for (auto n : nomes)
    if (No f = xml::Filho(no, n)) return f;
  return nullptr;
}

template <class T, class F>
T Codigo(No no, std::string_view filho, F conversor) {
  bool ok = false;
  return conversor(ok, xml::Texto(no, filho));
}

// Reads the document into one field whichever tag it came in, CNPJ being tried before CPF. The NIF
// is looked up just when both are empty.
void LerIdentificacao(No no, TIdentificacao& id) {
  id.CpfCnpj = xml::Texto(no, "CNPJ");
  if (id.CpfCnpj.empty()) id.CpfCnpj = xml::Texto(no, "CPF");
  if (id.CpfCnpj.empty()) id.Nif = xml::Texto(no, "NIF");
  id.CAEPF = xml::Texto(no, "CAEPF");
  id.InscricaoMunicipal = xml::Texto(no, "IM");
}

void LerLogradouro(No no, TEndereco& e) {
  e.Endereco = xml::Texto(no, "xLgr");
  e.Numero = xml::Texto(no, "nro");
  e.Complemento = xml::Texto(no, "xCpl");
  e.Bairro = xml::Texto(no, "xBairro");
}

// The site of a work or an event: a post code at home, or the address abroad.
void LerEnderecoLocal(No end, TEndereco& e) {
  // A work or event identified by a code has no address, so a null node is normal here and leaves
  // the fields as they were.
  if (!end) return;
  // The domestic post code is read first and replaced if an endExt block exists. UF is filled only
  // from that block, and GerarEnderecoLocal relies on this to tell the two cases apart.
  e.CEP = xml::Texto(end, "CEP");
  if (No ext = xml::Filho(end, "endExt")) {
    e.CEP = xml::Texto(ext, "cEndPost");
    e.xMunicipio = xml::Texto(ext, "xCidade");
    e.UF = xml::Texto(ext, "xEstProvReg");
  }
  LerLogradouro(end, e);
}
}  // namespace

// Parses the text, replaces the record with a blank one and passes the root to the reader for its
// kind. Blank text is refused before the old record is touched, whereas a document without a root
// is refused after the record has been cleared.
bool TNFSeR_PadraoNacional::LerXml() {
  Configuracao();
  if (rtl::Trim(Arquivo).empty()) throw ERUDaNFSeException("Arquivo xml não carregado.");
  // The nodes passed on below belong to this document, so it has to live until the chosen reader
  // returns.
  const auto doc = DocumentoNormatizado();
  *NFSe = TNFSe();
  const auto* raiz = doc.Raiz();
  if (!raiz) throw ERUDaNFSeException("Arquivo xml vazio.");
  // By the root element, not by the text: a description may hold any words.
  tpXML = fiscal::NomeLocal(raiz) == "NFSe" ? txmlNFSe : txmlRPS;
  return tpXML == txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
}

// Accepts infDPS either as the root itself or as a child of the root, which covers a document with
// and without its DPS wrapper.
bool TNFSeR_PadraoNacional::LerXmlRps(const _xmlNode* raiz) {
  // A DPS has no emit group, so LerInfDPS must take the provider from prest. The flag is set on
  // every read because the same reader object may have read an NFS-e before.
  lerPrestador_ = true;
  const auto* inf = fiscal::NomeLocal(raiz) == "infDPS" ? raiz : xml::Filho(raiz, "infDPS");
  if (!inf) throw fiscal::ERUDaDFeException("Arquivo xml não possui a tag infDPS.");
  LerInfDPS(inf);
  return true;
}

// Reads the issued note in a fixed order: its own fields, the issuer, the computed values, then
// the DPS inside it, and last the totals. LerInfDPS uses values stored by the earlier steps, and
// the totals need the amounts it reads.
bool TNFSeR_PadraoNacional::LerXmlNfse(const _xmlNode* raiz) {
  // The provider comes from emit in an issued note, so LerInfDPS is told not to overwrite its
  // identification, name and address with what prest holds.
  lerPrestador_ = false;
  auto& n = *NFSe;
  const auto* inf = xml::Filho(raiz, "infNFSe");
  if (!inf) throw fiscal::ERUDaDFeException("Arquivo xml não possui a tag infNFSe.");
  bool ok = false;
  std::string id;
  fiscal::AtributoDe(inf, "Id", id);
  auto& i = n.infNFSe;
  // Just the digits of the Id attribute are kept, without its letters. The same text later serves
  // as access key and as verification code.
  i.ID = Digitos(id);
  n.ChaveAcesso = i.ID;
  i.xLocEmi = xml::Texto(inf, "xLocEmi");
  i.xLocPrestacao = xml::Texto(inf, "xLocPrestacao");
  i.nNFSe = xml::Texto(inf, "nNFSe");
  i.cLocIncid = xml::Inteiro(inf, "cLocIncid");
  i.xLocIncid = xml::Texto(inf, "xLocIncid");
  i.xTribNac = xml::Texto(inf, "xTribNac");
  i.xTribMun = xml::Texto(inf, "xTribMun");
  i.xNBS = xml::Texto(inf, "xNBS");
  i.verAplic = xml::Texto(inf, "verAplic");
  i.ambGer = StrToambGer(ok, xml::Texto(inf, "ambGer"));
  i.tpEmis = StrTotpEmis(ok, xml::Texto(inf, "tpEmis"));
  i.procEmi = StrToprocEmi(ok, xml::Texto(inf, "procEmi"));
  i.cStat = xml::Inteiro(inf, "cStat");
  i.dhProc = xml::DataHora(inf, "dhProc");
  i.nDFSe = xml::Texto(inf, "nDFSe");
  n.Servico.MunicipioIncidencia = i.cLocIncid;
  n.Servico.xMunicipioIncidencia = i.xLocIncid;
  if (const auto* e = xml::Filho(inf, "emit")) {
    auto& em = i.emit;
    em.Identificacao.CpfCnpj = xml::Texto(e, "CNPJ");
    if (em.Identificacao.CpfCnpj.empty()) em.Identificacao.CpfCnpj = xml::Texto(e, "CPF");
    em.Identificacao.InscricaoMunicipal = xml::Texto(e, "IM");
    em.RazaoSocial = xml::Texto(e, "xNome");
    em.NomeFantasia = xml::Texto(e, "xFant");
    if (const auto* en = xml::Filho(e, "enderNac")) {
      LerLogradouro(en, em.Endereco);
      em.Endereco.UF = xml::Texto(en, "UF");
      em.Endereco.CEP = xml::Texto(en, "CEP");
    }
    em.Contato.Telefone = xml::Texto(e, "fone");
    em.Contato.Email = xml::Texto(e, "email");
    // The issuer is held twice: as read under infNFSe.emit and copied into the note's Prestador. A
    // field added to one has to be copied here to show up in the other.
    auto& p = n.Prestador;
    p.IdentificacaoPrestador.CpfCnpj = em.Identificacao.CpfCnpj;
    p.IdentificacaoPrestador.InscricaoMunicipal = em.Identificacao.InscricaoMunicipal;
    p.RazaoSocial = em.RazaoSocial;
    p.NomeFantasia = em.NomeFantasia;
    p.Endereco.Endereco = em.Endereco.Endereco;
    p.Endereco.Numero = em.Endereco.Numero;
    p.Endereco.Complemento = em.Endereco.Complemento;
    p.Endereco.Bairro = em.Endereco.Bairro;
    p.Endereco.UF = em.Endereco.UF;
    p.Endereco.CEP = em.Endereco.CEP;
    p.Contato.Telefone = em.Contato.Telefone;
    p.Contato.Email = em.Contato.Email;
  }
  // This block has to run before LerInfDPS. LerValores copies the computed ISS into the withheld
  // amount, and the note on a replaced key is appended to OutrasInformacoes, which is assigned
  // here and would otherwise wipe it.
  if (const auto* v = xml::Filho(inf, "valores")) {
    auto& vn = i.valores;
    vn.vCalcDR = xml::Valor(v, "vCalcDR");
    vn.tpBM = xml::Texto(v, "tpBM");
    vn.vCalcBM = xml::Valor(v, "vCalcBM");
    vn.BaseCalculo = xml::Valor(v, "vBC");
    vn.Aliquota = xml::Valor(v, "pAliqAplic");
    vn.ValorIss = xml::Valor(v, "vISSQN");
    vn.vTotalRet = xml::Valor(v, "vTotalRet");
    vn.ValorLiquidoNfse = xml::Valor(v, "vLiq");
    n.ValoresNfse.ValorLiquidoNfse = vn.ValorLiquidoNfse;
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(v, "xOutInf"));
    // The applied rate and the computed ISS are also copied to the service's amounts; LerValores
    // doesn't touch these two fields, so they survive the reading of the DPS.
    n.Servico.Valores.Aliquota = vn.Aliquota;
    n.Servico.Valores.ValorIss = vn.ValorIss;
  }
  if (const auto* dps = xml::Filho(xml::Filho(inf, "DPS"), "infDPS")) LerInfDPS(dps);
  n.Numero = i.nNFSe;
  n.CodigoVerificacao = i.ID;
  auto& v = n.Servico.Valores;
  // Traced with services 1000, deductions 200 and an unconditional discount of 50: the base is
  // 750. It is calculated from the declared amounts, while the base in the XML stays in
  // infNFSe.valores.
  v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
  // These five amounts were filled by LerValores from the federal group. For example 6.50 + 30 +
  // 110 + 15 + 10 gives 171.50.
  v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
  // Continuing with services 1000, federal withholdings 171.50, withheld ISS 50, an unconditional
  // discount of 50 and nothing else, the net is 728.50. Deductions lower the base but aren't
  // subtracted here. The net stated in the XML is kept separately in ValoresNfse.
  v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido -
                       v.DescontoIncondicionado - v.DescontoCondicionado;
  v.ValorTotalNotaFiscal = ServicosMenosDescontos(v);
  LerCampoLink();
  return true;
}

// Reads a domestic or a foreign block and then the street lines, which lie beside the block and
// not inside it. A null node changes nothing, so a person without an address can be passed
// straight in.
void TNFSeR_PadraoNacional::LerEnderecoPessoa(const _xmlNode* end, TEndereco& e, bool comMunicipio) {
  if (!end) return;
  if (const auto* nac = xml::Filho(end, "endNac")) {
    e.CodigoMunicipio = xml::Texto(nac, "cMun");
    e.CEP = xml::Texto(nac, "CEP");
    // The XML has just the municipality's code, so name and state come from a lookup. The state
    // found is used only if the record has none yet. Suppliers of deduction documents are read
    // without this lookup.
    if (comMunicipio) {
      std::string uf;
      e.xMunicipio = ObterNomeMunicipio(std::atoi(e.CodigoMunicipio.c_str()), uf);
      if (e.UF.empty()) e.UF = uf;
    }
  } else if (const auto* ext = xml::Filho(end, "endExt")) {
    e.CodigoPais = SiglaISO2ToCodIBGEPais(xml::Texto(ext, "cPais"));
    e.CEP = xml::Texto(ext, "cEndPost");
    e.xMunicipio = xml::Texto(ext, "xCidade");
    e.UF = xml::Texto(ext, "xEstProvReg");
  }
  LerLogradouro(end, e);
}

void TNFSeR_PadraoNacional::LerPessoa(const _xmlNode* no, TIdentificacao& id, std::string& nome, TEndereco& e,
                                      TContato& c, bool comMunicipio) {
  LerIdentificacao(no, id);
  nome = xml::Texto(no, "xNome");
  LerEnderecoPessoa(xml::Filho(no, "end"), e, comMunicipio);
  c.Telefone = xml::Texto(no, "fone");
  c.Email = xml::Texto(no, "email");
}

// Reads the declaration, whether it stands alone or inside an NFS-e; lerPrestador_, set by the
// caller, is the one difference between the two cases. LerValores also depends on whether
// infNFSe.valores was filled before.
void TNFSeR_PadraoNacional::LerInfDPS(const _xmlNode* inf) {
  auto& n = *NFSe;
  bool ok = false;
  std::string id;
  fiscal::AtributoDe(inf, "Id", id);
  n.InfID.ID = Digitos(id);
  n.DataEmissao = xml::DataHora(inf, "dhEmi");
  n.verAplic = xml::Texto(inf, "verAplic");
  n.IdentificacaoRps.Serie = xml::Texto(inf, "serie");
  n.IdentificacaoRps.Numero = xml::Texto(inf, "nDPS");
  n.Competencia = xml::DataHora(inf, "dCompet");
  n.tpEmit = StrTotpEmit(ok, xml::Texto(inf, "tpEmit"));
  if (const auto* s = xml::Filho(inf, "subst")) {
    n.subst.chSubstda = xml::Texto(s, "chSubstda");
    n.subst.cMotivo = StrTocMotivo(ok, xml::Texto(s, "cMotivo"));
    n.subst.xMotivo = xml::Texto(s, "xMotivo");
    // Skips the first 23 characters of the key and takes the next 13, that is, characters 24 to
    // 36. A key of 23 characters or fewer gives an empty number, and the length test keeps substr
    // from being called past the end.
    n.NfseSubstituida = n.subst.chSubstda.size() > 23 ? n.subst.chSubstda.substr(23, 13) : "";
    // Appends to the text instead of assigning it, so the note's own remarks read by LerXmlNfse
    // are kept in front of this line.
    n.OutrasInformacoes += "\r\nChave da NFSe Substituida: " + n.subst.chSubstda;
  }
  if (const auto* p = xml::Filho(inf, "prest")) {
    auto& pr = n.Prestador;
    // The regime below is read in both cases, since emit isn't a source for it.
    if (lerPrestador_) {
      LerIdentificacao(p, pr.IdentificacaoPrestador);
      pr.RazaoSocial = xml::Texto(p, "xNome");
      LerEnderecoPessoa(xml::Filho(p, "end"), pr.Endereco, true);
    }
    pr.Contato.Telefone = xml::Texto(p, "fone");
    pr.Contato.Email = xml::Texto(p, "email");
    if (const auto* r = xml::Filho(p, "regTrib")) {
      n.OptanteSN = StrToOptanteSN(ok, xml::Texto(r, "opSimpNac"));
      n.RegimeApuracaoSN = StrToRegimeApuracaoSN(ok, xml::Texto(r, "regApTribSN"));
      n.RegimeEspecialTributacao = provider_.StrToRegimeEspecialTributacao(ok, xml::Texto(r, "regEspTrib"));
    }
  }
  if (const auto* t = xml::Filho(inf, "toma")) {
    auto& to = n.Tomador;
    LerPessoa(t, to.IdentificacaoTomador, to.RazaoSocial, to.Endereco, to.Contato, true);
  }
  if (const auto* t = xml::Filho(inf, "interm")) {
    auto& im = n.Intermediario;
    LerPessoa(t, im.Identificacao, im.RazaoSocial, im.Endereco, im.Contato, true);
  }
  LerServico(xml::Filho(inf, "serv"));
  LerValores(xml::Filho(inf, "valores"));
}

// Fills the service from the groups that are present. A missing group leaves its part of the
// record at the blank values set by LerXml, so its absence isn't an error.
void TNFSeR_PadraoNacional::LerServico(const _xmlNode* serv) {
  if (!serv) return;
  auto& n = *NFSe;
  auto& s = n.Servico;
  bool ok = false;
  if (const auto* l = xml::Filho(serv, "locPrest")) {
    s.CodigoMunicipio = xml::Texto(l, "cLocPrestacao");
    s.CodigoPais = SiglaISO2ToCodIBGEPais(xml::Texto(l, "cPaisPrestacao"));
    std::string uf;
    const std::string nome = ObterNomeMunicipio(std::atoi(s.CodigoMunicipio.c_str()), uf);
    // The place is shown as name and state joined by a slash, both looked up from the code,
    // because the XML carries the code alone.
    s.MunicipioPrestacaoServico = nome + "/" + uf;
  }
  if (const auto* c = xml::Filho(serv, "cServ")) {
    s.ItemListaServico = xml::Texto(c, "cTribNac");
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.CodigoTributacaoMunicipio = xml::Texto(c, "cTribMun");
    s.Discriminacao = ComQuebrasDeLinha(xml::Texto(c, "xDescServ"));
    s.CodigoNBS = xml::Texto(c, "cNBS");
    s.CodigoInterContr = xml::Texto(c, "cIntContrib");
  }
  if (const auto* c = xml::Filho(serv, "comExt")) {
    auto& ce = s.comExt;
    ce.mdPrestacao = StrTomdPrestacao(ok, xml::Texto(c, "mdPrestacao"));
    ce.vincPrest = StrTovincPrest(ok, xml::Texto(c, "vincPrest"));
    ce.tpMoeda = xml::Inteiro(c, "tpMoeda");
    ce.vServMoeda = xml::Valor(c, "vServMoeda");
    ce.mecAFComexP = StrTomecAFComexP(ok, xml::Texto(c, "mecAFComexP"));
    ce.mecAFComexT = StrTomecAFComexT(ok, xml::Texto(c, "mecAFComexT"));
    ce.movTempBens = StrToMovTempBens(ok, xml::Texto(c, "movTempBens"));
    ce.nDI = xml::Texto(c, "nDI");
    ce.nRE = xml::Texto(c, "nRE");
    ce.mdic = xml::Inteiro(c, "mdic");
  }
  if (const auto* l = xml::Filho(serv, "lsadppu")) {
    auto& lo = s.Locacao;
    lo.categ = StrTocateg(ok, xml::Texto(l, "categ"));
    lo.objeto = StrToobjeto(ok, xml::Texto(l, "objeto"));
    lo.extensao = xml::Texto(l, "extensao");
    lo.nPostes = xml::Inteiro(l, "nPostes");
  }
  if (const auto* o = xml::Filho(serv, "obra")) {
    auto& cc = n.ConstrucaoCivil;
    cc.CodigoObra = xml::Texto(o, "cObra");
    cc.inscImobFisc = xml::Texto(o, "inscImobFisc");
    LerEnderecoLocal(xml::Filho(o, "end"), cc.Endereco);
  }
  if (const auto* e = xml::Filho(serv, "atvEvento")) {
    auto& ev = s.Evento;
    // Both names of the tag are accepted: "desc" if that element exists, otherwise "xNome". The
    // identifier below is chosen in the same way, so either layout can be read.
    ev.xNome = xml::Texto(e, xml::Filho(e, "desc") ? "desc" : "xNome");
    ev.dtIni = xml::DataHora(e, "dtIni");
    ev.dtFim = xml::DataHora(e, "dtFim");
    ev.idAtvEvt = xml::Texto(e, xml::Filho(e, "id") ? "id" : "idAtvEvt");
    LerEnderecoLocal(xml::Filho(e, "end"), ev.Endereco);
  }
  if (const auto* r = xml::Filho(serv, "explRod")) {
    auto& er = s.ExplRod;
    er.categVeic = StrTocategVeic(ok, xml::Texto(r, "categVeic"));
    er.nEixos = xml::Inteiro(r, "nEixos");
    er.rodagem = StrTorodagem(ok, xml::Texto(r, "rodagem"));
    er.sentido = xml::Texto(r, "sentido");
    er.placa = xml::Texto(r, "placa");
    er.codAcessoPed = xml::Texto(r, "codAcessoPed");
    er.codContrato = xml::Texto(r, "codContrato");
  }
  if (const auto* c = xml::Filho(serv, "infoCompl")) {
    s.infoCompl.idDocTec = xml::Texto(c, "idDocTec");
    s.infoCompl.docRef = xml::Texto(c, "docRef");
    s.infoCompl.xInfComp = xml::Texto(c, "xInfComp");
  }
}

// Reads amounts and taxes, and also fills the older summary fields (IssRetido, ValorPis, ValorInss
// and the like) from the detailed groups. LerXmlNfse calculates its totals from those summary
// fields, so dropping one of the copies would change the net amount.
void TNFSeR_PadraoNacional::LerValores(const _xmlNode* val) {
  if (!val) return;
  auto& n = *NFSe;
  auto& v = n.Servico.Valores;
  bool ok = false;
  if (const auto* p = xml::Filho(val, "vServPrest")) {
    v.ValorRecebido = xml::Valor(p, "vReceb");
    v.ValorServicos = xml::Valor(p, "vServ");
  }
  if (const auto* d = xml::Filho(val, "vDescCondIncond")) {
    v.DescontoIncondicionado = xml::Valor(d, "vDescIncond");
    v.DescontoCondicionado = xml::Valor(d, "vDescCond");
  }
  if (const auto* d = xml::Filho(val, "vDedRed")) {
    v.AliquotaDeducoes = xml::Valor(d, "pDR");
    v.ValorDeducoes = xml::Valor(d, "vDR");
    if (const auto* docs = xml::Filho(d, "documentos")) {
      // Walks the siblings directly because the tag repeats. Text between elements, such as line
      // breaks and indentation, appears as nodes of its own and has to be skipped.
      for (const xmlNode* c = docs->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "docDedRed") continue;
        auto& it = v.DocDeducao.New();
        it.chNFSe = xml::Texto(c, "chNFSe");
        it.chNFe = xml::Texto(c, "chNFe");
        if (const auto* m = xml::Filho(c, "NFSeMun")) {
          it.NFSeMun.cMunNFSeMun = xml::Texto(m, "cMunNFSeMun");
          it.NFSeMun.nNFSeMun = xml::Texto(m, "nNFSeMun");
          it.NFSeMun.cVerifNFSeMun = xml::Texto(m, "cVerifNFSeMun");
        }
        if (const auto* m = xml::Filho(c, "NFNFS")) {
          it.NFNFS.nNFS = xml::Texto(m, "nNFS");
          it.NFNFS.modNFS = xml::Texto(m, "modNFS");
          it.NFNFS.serieNFS = xml::Texto(m, "serieNFS");
        }
        it.nDocFisc = xml::Texto(c, "nDocFisc");
        it.nDoc = xml::Texto(c, "nDoc");
        it.tpDedRed = StrTotpDedRed(ok, xml::Texto(c, "tpDedRed"));
        it.xDescOutDed = xml::Texto(c, "xDescOutDed");
        it.dtEmiDoc = xml::DataHora(c, "dtEmiDoc");
        it.vDedutivelRedutivel = xml::Valor(c, "vDedutivelRedutivel");
        it.vDeducaoReducao = xml::Valor(c, "vDeducaoReducao");
        if (const auto* f = xml::Filho(c, "fornec"))
          LerPessoa(f, it.fornec.Identificacao, it.fornec.RazaoSocial, it.fornec.Endereco, it.fornec.Contato, false);
      }
    }
  }
  const auto* trib = xml::Filho(val, "trib");
  if (const auto* t = xml::Filho(trib, "tribMun")) {
    auto& m = v.tribMun;
    m.tribISSQN = StrTotribISSQN(ok, xml::Texto(t, "tribISSQN"));
    m.cPaisResult = SiglaISO2ToCodIBGEPais(xml::Texto(t, "cPaisResult"));
    if (const auto* bm = xml::Filho(t, "BM")) {
      m.tpBM = StrTotpBM(ok, xml::Texto(bm, "tpBM"));
      m.nBM = xml::Texto(bm, "nBM");
      m.vRedBCBM = xml::Valor(bm, "vRedBCBM");
      m.pRedBCBM = xml::Valor(bm, "pRedBCBM");
    }
    if (const auto* es = xml::Filho(t, "exigSusp")) {
      m.tpSusp = StrTotpSusp(ok, xml::Texto(es, "tpSusp"));
      m.nProcesso = xml::Texto(es, "nProcesso");
    }
    m.tpImunidade = StrTotpImunidade(ok, xml::Texto(t, "tpImunidade"));
    m.pAliq = xml::Valor(t, "pAliq");
    m.tpRetISSQN = StrTotpRetISSQN(ok, xml::Texto(t, "tpRetISSQN"));
    // The withheld amount isn't in the tax group, so it is taken from the ISS computed by the
    // service: with 50 there and a code other than trNaoRetido, 50 is withheld. For a DPS read
    // alone no computed ISS was read, so the blank record's value is used.
    if (m.tpRetISSQN == trNaoRetido) {
      v.IssRetido = stNormal;
      v.ValorIssRetido = Decimal();
    } else {
      v.IssRetido = stRetencao;
      v.ValorIssRetido = n.infNFSe.valores.ValorIss;
    }
  }
  if (const auto* t = FilhoDe(trib, {"tribFed", "tribNac"})) {
    auto& f = v.tribFed;
    if (const auto* pc = xml::Filho(t, "piscofins")) {
      f.CST = StrToCST(ok, xml::Texto(pc, "CST"));
      f.vBCPisCofins = xml::Valor(pc, "vBCPisCofins");
      f.pAliqPis = xml::Valor(pc, "pAliqPis");
      f.pAliqCofins = xml::Valor(pc, "pAliqCofins");
      f.vPis = xml::Valor(pc, "vPis");
      f.vCofins = xml::Valor(pc, "vCofins");
      f.tpRetPisCofins = StrTotpRetPisCofins(ok, xml::Texto(pc, "tpRetPisCofins"));
      v.ValorPis = f.vPis;
      v.ValorCofins = f.vCofins;
    }
    f.vRetCP = xml::Valor(t, "vRetCP");
    f.vRetIRRF = xml::Valor(t, "vRetIRRF");
    f.vRetCSLL = xml::Valor(t, "vRetCSLL");
    // Copies the withholdings to the summary fields, with vRetCP going to ValorInss. They are
    // filled even when the piscofins block is missing.
    v.ValorIr = f.vRetIRRF;
    v.ValorCsll = f.vRetCSLL;
    v.ValorInss = f.vRetCP;
  }
  if (const auto* t = xml::Filho(trib, "totTrib")) {
    auto& tt = v.totTrib;
    if (const auto* m = xml::Filho(t, "vTotTrib")) {
      tt.vTotTribFed = xml::Valor(m, "vTotTribFed");
      tt.vTotTribEst = xml::Valor(m, "vTotTribEst");
      tt.vTotTribMun = xml::Valor(m, "vTotTribMun");
    }
    if (const auto* p = xml::Filho(t, "pTotTrib")) {
      tt.pTotTribFed = xml::Valor(p, "pTotTribFed");
      tt.pTotTribEst = xml::Valor(p, "pTotTribEst");
      tt.pTotTribMun = xml::Valor(p, "pTotTribMun");
    }
    tt.indTotTrib = StrToindTotTrib(ok, xml::Texto(t, "indTotTrib"));
    tt.pTotTribSN = xml::Valor(t, "pTotTribSN");
    // A share of the Simples Nacional stands for the indicator it goes with.
    if (tt.pTotTribSN > Decimal()) tt.indTotTrib = indSim;
  }
}

// ---- transport -----------------------------------------------------------------------------

std::string TRUDaNFSeXWebservicePadraoNacional::GerarNFSe(const std::string&, const std::string& msg) {
  // Keeps the message in msgOrig_ apart from the body. For this call the two are the same text;
  // the GET calls below keep the message there but send an empty body.
  msgOrig_ = msg;
  return Executar("", msg, {}, {});
}

std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarNFSePorRps(const std::string&, const std::string& msg) {
  // The message here is the request path, which CriarServiceClient has already joined to the URL.
  // It is therefore kept for reference and not sent as a body.
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}

// The queries are GET requests whose path is the whole message; the event goes as a body.
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarNFSePorChave(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::EnviarEvento(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", msg, {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarEvento(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarDFe(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}
std::string TRUDaNFSeXWebservicePadraoNacional::ConsultarParam(const std::string&, const std::string& msg) {
  msgOrig_ = msg;
  return Executar("", "", {}, {});
}

// ---- provider --------------------------------------------------------------------------------

namespace {
// One table serves both directions, so a code added here is written and read alike.
const fiscal::EntradaTabela kRegimeNacional[] = {
    {"0", retNenhum},           {"1", retCooperativa},       {"2", retEstimativa},
    {"3", retMicroempresaMunicipal}, {"4", retNotarioRegistrador}, {"5", retISSQNAutonomos},
    {"6", retSociedadeProfissionais}};
}  // namespace

std::string TRUDaNFSeProviderPadraoNacional::RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) {
  return fiscal::tabela::toStr(v, kRegimeNacional);
}
TnfseRegimeEspecialTributacao TRUDaNFSeProviderPadraoNacional::StrToRegimeEspecialTributacao(bool& ok, const std::string& s) {
  return fiscal::tabela::strTo<TnfseRegimeEspecialTributacao>(ok, s, kRegimeNacional);
}

// The inherited configuration runs first because the lines below override parts of it. Called
// before it, they could be replaced by the inherited values.
void TRUDaNFSeProviderPadraoNacional::Configuracao() {
  TRUDaNFSeProviderProprio::Configuracao();
  ConfigGeral().ModoEnvio = meUnitario;
  ConfigGeral().ConsultaLote = false;
  ConfigGeral().FormatoArqEnvio = ConfigGeral().FormatoArqRetorno = ConfigGeral().FormatoArqEnvioSoap =
      ConfigGeral().FormatoArqRetornoSoap = tfaJson;
  auto& s = ConfigGeral().ServicosDisponibilizados;
  s.EnviarUnitario = s.ConsultarNfseChave = s.ConsultarRps = s.EnviarEvento = s.ConsultarEvento = s.ConsultarDFe =
      s.ConsultarParam = true;
  // This version has to agree with the one the writer puts in the DPS tag and with the schema file
  // names below; moving to another layout means changing all of them.
  ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "1.00";
  ConfigWebServices().AtribVerLote = "versao";
  SetXmlNameSpace("http://www.sped.fazenda.gov.br/nfse");
  // These names tell which element is signed and which one encloses it. They have to match the
  // tags the writer opens and those PrepararEmitir passes to the signature.
  ConfigMsgDados().XmlRps.InfElemento = "infDPS";
  ConfigMsgDados().XmlRps.DocElemento = "DPS";
  ConfigMsgDados().EnviarEvento.InfElemento = "infPedReg";
  ConfigMsgDados().EnviarEvento.DocElemento = "pedRegEvento";
  ConfigAssinar().RpsGerarNFSe = true;
  ConfigAssinar().EnviarEvento = true;
  SetSchema("***");
  ConfigSchemas().GerarNFSe = ConfigSchemas().ConsultarNFSe = ConfigSchemas().ConsultarNFSeRps =
      ConfigSchemas().ConsultarEvento = "DPS_v1.00.xsd";
  ConfigSchemas().EnviarEvento = "pedRegEvento_v1.00.xsd";
}

// The note passed in isn't forwarded: the writer works through its NFSe pointer, which must be set
// before GerarXml runs. The writer refers to this provider, so it shouldn't outlive it. The reader
// created below follows the same pattern.
std::unique_ptr<TNFSeWClass> TRUDaNFSeProviderPadraoNacional::CriarGeradorXml(TNFSe&) {
  return std::make_unique<TNFSeW_PadraoNacional>(*this);
}

std::unique_ptr<TNFSeRClass> TRUDaNFSeProviderPadraoNacional::CriarLeitorXml(TNFSe&) {
  return std::make_unique<TNFSeR_PadraoNacional>(*this);
}

// Path and method are copied at this moment; changing path_ or method_ afterwards has no effect on
// a client already created. The path begins with a slash and is simply appended, so the configured
// URL should end without one.
std::unique_ptr<TRUDaNFSeXWebservice> TRUDaNFSeProviderPadraoNacional::CriarServiceClient(TMetodo metodo) {
  const std::string url = GetWebServiceURL(metodo);
  // A missing URL stops the call before any request is made, with a message naming the environment
  // that lacks it.
  if (url.empty())
    throw ERUDaNFSeException(ConfigGeral().Ambiente == taHomologacao
                                 ? "Não informado a URL de Homologação, favor entrar em contato com a Prefeitura ou Provedor."
                                 : "Não informado a URL de Produção, favor entrar em contato com a Prefeitura ou Provedor.");
  return std::make_unique<TRUDaNFSeXWebservicePadraoNacional>(Owner(), metodo, url + path_, method_, "application/json");
}

// Besides checking, this step replaces the XML in ArquivoEnvio with the JSON that is sent. It must
// run once per request: a second run would receive JSON where it expects XML. Queries have no XML
// and return at once, keeping the path and method set when they were prepared.
void TRUDaNFSeProviderPadraoNacional::ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) {
  if (metodo != tmGerar && metodo != tmEnviarEvento) return;
  // The check needs the plain XML, so it comes before the packing. If it finds errors, the XML
  // stays in ArquivoEnvio, where it can still be inspected.
  TRUDaNFSeXProvider::ValidarSchema(r, metodo);
  if (r.Erros.Count() > 0) return;
  const std::string xml = SemQuebras(r.ArquivoEnvio);
  nlohmann::json j;
  // gzip output is binary and a JSON string must be valid text, hence the Base64 layer. The
  // field's name tells the service whether it holds a DPS or an event request.
  j[metodo == tmGerar ? "dpsXmlGZipB64" : "pedidoRegistroEventoXmlGZipB64"] = fiscal::Base64Encode(CompactarGZip(xml));
  r.ArquivoEnvio = j.dump();
  // An event is posted below the note it concerns, so chave_ has to hold that note's key by now.
  path_ = metodo == tmGerar ? "/nfse" : "/nfse/" + chave_ + "/eventos";
  method_ = "POST";
}

// Checks the list, builds and signs the first note's XML and leaves it in ArquivoEnvio for
// ValidarSchema. Each failed check records an error and returns before path_ and method_ are set,
// so a caller should look at the errors before going on.
void TRUDaNFSeProviderPadraoNacional::PrepararEmitir(TNFSeEmiteResponse& r) {
  auto& notas = Owner().NotasFiscais();
  const int n = static_cast<int>(notas.Count());
  if (n == 0) return Erro(r, "X002", "Nenhum RPS adicionado ao componente.");
  if (n > r.MaxRps)
    return Erro(r, "X003", "Conjunto de DPS transmitidos (máximo de " + std::to_string(r.MaxRps) +
                               " DPS) excedido. Quantidade atual: " + std::to_string(n));
  auto& nota = notas.Items(0);
  // A series of 1 to 5 digits, not all zero (the published schema's pattern cannot say the
  // second part).
  const std::string serie = Digitos(nota.NFSe.IdentificacaoRps.Serie);
  // "00010" passes, while "", "000" and "123456" are refused. A sixth digit would also be cut off
  // by Campo in the identifier, which would then disagree with the serie tag.
  if (serie.empty() || serie.size() > 5 || serie.find_first_not_of('0') == std::string::npos)
    return Erro(r, "X201", "Série da DPS inválida: \"" + nota.NFSe.IdentificacaoRps.Serie +
                               "\" (de 1 a 5 algarismos, não todos zero).");
  nota.GerarXML();
  // The writer's alerts are passed to the response here, since GerarXml itself reports no failure
  // for them.
  AlertasDoEscritor(r, nota);
  // Line breaks go before signing. ValidarSchema strips them again from the signed text, and a
  // break removed from the signed part at that point would change the content the signature
  // covers.
  std::string xml = SemQuebras(nota.XmlRps);
  try {
    // The attribute the signature refers to is the configured name when IncluirURI is on, the same
    // name the writer put on infDPS; otherwise "ID" is passed.
    xml = Owner().SSL().Assinar(xml, "DPS", "infDPS", "", "", "", ConfigAssinar().IncluirURI ? ConfigGeral().Identificador : "ID");
  } catch (const std::exception& e) {
    return Erro(r, "X801", std::string("Erro ao Assinar: ") + e.what());
  }
  // The signed text replaces the unsigned one before saving, so the stored file and the message
  // sent come from the same XML.
  nota.XmlRps = xml;
  SalvarXmlRps(nota);
  r.ArquivoEnvio = xml;
  path_ = "/nfse";
  method_ = "POST";
}

// Collects errors and alerts from the answer. It returns false just when the text isn't JSON;
// valid JSON listing errors gives true, so the caller has to look at r.Erros as well.
bool TRUDaNFSeProviderPadraoNacional::LerMensagens(TNFSeWebserviceResponse& r, const std::string& texto) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(texto);
  } catch (const std::exception&) {
    Erro(r, "X209", "WebService retornou um JSON inválido.");
    return false;
  }
  auto lista = [&](const char* chave, TNFSeEventoCollection& destino) {
    // contains is false for a JSON value that isn't an object, so an answer that is a bare list or
    // number passes through without messages.
    if (!j.contains(chave)) return;
    const auto& l = j[chave];
    auto ler = [&](const nlohmann::json& m) {
      auto& item = destino.New();
      // The capitalised key wins and the lower-case one is its default, so either spelling is
      // read. If both are missing the text is empty. Correcao is filled from the "Complemento"
      // key.
      item.Codigo = m.value("Codigo", m.value("codigo", std::string()));
      item.Descricao = m.value("Descricao", m.value("descricao", std::string()));
      item.Correcao = m.value("Complemento", m.value("complemento", std::string()));
    };
    // The service's value may be a list of messages or a single one; a plain text or null under
    // the key is ignored.
    if (l.is_array())
      for (const auto& m : l) ler(m);
    else if (l.is_object())
      ler(l);
  };
  for (const char* k : {"Erros", "erros", "erro"}) lista(k, r.Erros);
  for (const char* k : {"Alertas", "alertas"}) lista(k, r.Alertas);
  return true;
}

// Takes identifier and access key from the JSON, then unpacks the note's XML for its number and
// date. Base64 is undone first and gzip second, the reverse of the packing. Any exception on the
// way, whether from JSON, gzip or XML, becomes error X999 with Sucesso false.
void TRUDaNFSeProviderPadraoNacional::TratarRetornoEmitir(TNFSeEmiteResponse& r) {
  try {
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    r.idNota = j.value("idDPS", std::string());
    // The key may come as "idDPS" or "idDps", and JSON keys are case-sensitive, so both are tried.
    if (r.idNota.empty()) r.idNota = j.value("idDps", std::string());
    r.Link = j.value("chaveAcesso", std::string());
    const std::string codigo = j.value("nfseXmlGZipB64", std::string());
    const std::string xml = codigo.empty() ? "" : DescompactarGZip(fiscal::Base64Decode(codigo));
    if (!xml.empty()) {
      fiscal::TDocumentoXml doc(xml);
      // The prefix xml:: still means the namespace although a local string has the same name,
      // because a name before :: is looked up among namespaces and types only.
      const auto* inf = xml::Achar(doc.Raiz(), "infNFSe");
      r.NumeroNota = xml::Texto(inf, "nNFSe");
      r.Data = xml::DataHora(inf, "dhProc");
    }
    GuardarNFSe(r, xml, false);
    // Success rests on the error list alone: an answer without the note's XML but also without
    // errors counts as successful.
    r.Sucesso = r.Erros.Count() == 0;
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

// Sends no body: the request is the path itself. It is also put in ArquivoEnvio, so the response
// records what was asked.
void TRUDaNFSeProviderPadraoNacional::PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  if (r.NumeroRps.empty()) return Erro(r, "X126", "Chave da DPS não informada.");
  // The identifier goes into the address: only its own form is taken.
  if (!std::regex_match(r.NumeroRps, std::regex("DPS[0-9]{42}")))
    return Erro(r, "X102", "Identificador da DPS inválido: " + r.NumeroRps);
  // After the check the identifier is "DPS" and 42 digits, 45 characters with nothing that would
  // need escaping in an address.
  path_ = "/dps/" + r.NumeroRps;
  method_ = "GET";
  r.ArquivoEnvio = path_;
}

void TRUDaNFSeProviderPadraoNacional::TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  try {
    if (!IniciarRetorno(r)) return;
    const auto j = nlohmann::json::parse(r.ArquivoRetorno);
    // Just the access key is taken from this answer. If it is missing, idNota is empty; if it is
    // present but isn't a text, the conversion throws and the handler below reports it.
    r.idNota = j.value("chaveAcesso", std::string());
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
}

}  // namespace nfse
