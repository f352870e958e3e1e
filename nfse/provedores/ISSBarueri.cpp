// ISSBarueri: no XML RPS; each RPS is a remittance file of fixed-width text lines
// (layout "PMB002": header 1, detail 2, retained taxes 3, trailer 9), every line ended by
// CR LF. The return file of the service is read back by its own record lines (1 header,
// 2 note, 3 service item, 4 other values).
#include <libxml/tree.h>

#include <algorithm>
#include <vector>

#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/provedores/TextoDeChave.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// Widths count characters, not bytes: a field with accented letters has more bytes.
std::u32string Caracteres(const std::string& t) { return rtl::Utf8ToU32(t); }

// Text of the platform's single-byte code page (what the service's files are in) as UTF-8.
std::string DeCp1252(const std::string& bytes) {
  // The cast to unsigned char matters: where char is signed, an accented byte such as 0xE7 would
  // otherwise reach the conversion as a negative number.
  std::u32string c;
  for (const char b : bytes) c += rtl::Cp1252ToUnicode(static_cast<unsigned char>(b));
  return rtl::U32ToUtf8(c);
}

// Left-aligned, blanks after, cut to `n` characters.
std::string Esquerda(const std::string& t, std::size_t n) {
  // Counting is done on code points, so "São" padded to 5 gives "São" and two blanks although it
  // takes four bytes in UTF-8. The one resize call does both jobs, padding a short text and
  // cutting a long one.
  std::u32string c = Caracteres(t);
  c.resize(n, U' ');
  return rtl::U32ToUtf8(c);
}
// Right-aligned, `preenche` in front, cut to the first `n` characters.
std::string Direita(const std::string& t, std::size_t n, char32_t preenche) {
  // For example, "123" with width 7 and U'0' becomes "0000123". A text that already fills the
  // width gets no padding.
  std::u32string c = Caracteres(t);
  if (c.size() >= n) return rtl::U32ToUtf8(c.substr(0, n));
  return rtl::U32ToUtf8(std::u32string(n - c.size(), preenche) + c);
}
// An amount times 100 in the general floating-point text, zeros in front up to 15.
std::string Dinheiro(Decimal v) { return Direita(rtl::FloatToStr(v.toDouble() * 100), 15, U'0'); }

// Characters `pos` (from 1) to `pos + n - 1` of a line, trimmed.
std::string Campo(const std::u32string& linha, std::size_t pos, std::size_t n) {
  // The guard is needed because substr throws when it starts past the end, and a short line may
  // lack its last fields. A field that begins inside the line but runs over its end comes back
  // shortened. Campo(l, 7, 6), for instance, takes indexes 6 to 11.
  if (pos - 1 >= linha.size()) return "";
  return rtl::Trim(rtl::U32ToUtf8(linha.substr(pos - 1, n)));
}
// A "YYYYMMDD" date and an optional "HHMMSS" time; a field that is no date gives none.
rtl::DateTime DataDe(const std::string& data, const std::string& hora) {
  // Digitos(data) equal to data means the text is made up of digits alone, so the std::stoi calls
  // below can't throw. An empty result date stands for "no date".
  if (data.size() != 8 || Digitos(data) != data) return {};
  rtl::DateTime d{{std::stoi(data.substr(0, 4)), std::stoi(data.substr(4, 2)), std::stoi(data.substr(6, 2))}, {}};
  // A missing or malformed time leaves the date valid with its default time, as happens for the
  // cancellation date, which is passed with an empty time.
  if (hora.size() == 6 && Digitos(hora) == hora)
    d.time = {std::stoi(hora.substr(0, 2)), std::stoi(hora.substr(2, 2)), std::stoi(hora.substr(4, 2)), 0};
  return d;
}
// A whole number of cents (or hundredths) as the value; `padrao` when it is no number.
Decimal Centesimos(const std::string& t, Decimal padrao) {
  // Text of up to 18 digits fits std::stoll. The fields passed in this file are at most 15
  // characters wide, which also leaves room for the factor of 100 below.
  if (t.empty() || Digitos(t) != t || t.size() > 18) return padrao;
  // The raw value counts ten-thousandths, so cents are multiplied by 100: "15050" gives raw
  // 1505000, that is 150.50.
  return Decimal::fromRaw(std::stoll(t) * 100);
}

// Writes one RPS as a complete remittance file of its own: header, detail, retained taxes and
// trailer are collected in linhas_ and then joined into ConteudoTxt. The same code serves the send
// and the cancellation; StatusRps in the note decides which of the two the file asks for.
class TNFSeW_ISSBarueri : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  // The lines must be built in this order, since the trailer counts what is already in linhas_.
  // ConteudoTxt and linhas_ are cleared first, so a second call on the same writer, as for a
  // cancellation after a send, doesn't append to the earlier text.
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    ConteudoTxt.clear();
    auto& n = *NFSe;
    // The fallback is stored in the note itself and not just used for this file, so a later
    // generation finds the same identification.
    if (n.IdentificacaoRemessa.empty()) n.IdentificacaoRemessa = n.IdentificacaoRps.Numero;
    const bool cancelado = n.StatusRps == srCancelado;
    linhas_.clear();
    // A cancellation can't reuse the identification of the original send, because the service
    // refuses a repeated one (code 102 below). It takes the date plus milliseconds from the clock:
    // 8 + 3 digits, exactly the 11 of the header field, such as "20240305042".
    linhas_.push_back(GerarCabecalho(cancelado ? rtl::FormatDateTime("yyyymmddzzz", provider_.Owner().Relogio()) : n.IdentificacaoRemessa));
    linhas_.push_back(GerarDetalheRps());
    // Appends to linhas_ directly, unlike its neighbours, because it may yield from zero to four
    // lines.
    GerarOutrosValores();
    linhas_.push_back(GerarRodape());
    // The CR LF also follows the trailer, so the file ends with a line break.
    for (const auto& l : linhas_) ConteudoTxt += l + "\r\n";
    return true;
  }

 private:
  // Lines of the file being built, without their line ends. GerarRodape derives the line count
  // from it, so nothing may be added after the trailer.
  std::vector<std::string> linhas_;

  // The sum goes into both the detail line and the trailer, which keeps the two totals of the file
  // equal.
  Decimal Retencoes() const {
    const auto& v = NFSe->Servico.Valores;
    return v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll;
  }

  // The header has 1 + 7 + 6 + 11 = 25 characters. Remittance "123" is written as "00000000123".
  // Both readers of the return file find the identification by searching for "PMB002" and taking
  // what follows it.
  std::string GerarCabecalho(const std::string& remessa) const {
    return "1" + Esquerda(NFSe->Prestador.IdentificacaoPrestador.InscricaoMunicipal, 7) + "PMB002" + Direita(remessa, 11, U'0');
  }

  // "2" outside the municipality (a company from elsewhere or abroad), "1" inside.
  std::string LocalPrestacaoToStr(TTipoPessoa t) const { return t == tpPJforaMunicipio || t == tpPJforaPais ? "2" : "1"; }

  // A block of 75 + 9 + 30 + 40 + 40 + 2 + 8 = 204 characters. The detail line contains it twice,
  // as the place of the service and as the address of the customer, so a change of one width moves
  // the columns in both places.
  std::string Endereco() const {
    const auto& e = NFSe->Tomador.Endereco;
    return Esquerda(e.Endereco, 75) + Esquerda(e.Numero, 9) + Esquerda(e.Complemento, 30) + Esquerda(e.Bairro, 40) +
           Esquerda(e.xMunicipio, 40) + Esquerda(e.UF, 2) + Esquerda(e.CEP, 8);
  }

  // The record has exactly 1970 characters, and its meaning rests on column positions alone: a
  // part added, dropped or resized shifts everything after it. LinhaTemErros and the error scan of
  // the return file depend on the same 1970, so the length must be changed in step with them.
  std::string GerarDetalheRps() const {
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& t = n.Tomador;
    const bool cancelado = n.StatusRps == srCancelado;
    const auto& itens = s.ItemServico;
    const long long quantidade = itens.Count() > 1 ? static_cast<long long>(itens[0].Quantidade.toDouble()) : 1;
    // The length of the document decides two flags further down, so it has to come without
    // punctuation: 11 characters for a CPF, 14 for a CNPJ.
    const std::size_t documento = Caracteres(t.IdentificacaoTomador.CpfCnpj).size();
    std::string l = "2";
    // The fixed "000" and the seven digits together form the ten-digit RPS number, whose maximum
    // is 0009999999 according to code 204. Number "123" is written as "0000000123". The letter at
    // the end is the RPS status of code 212: "E" for sent, "C" for cancelled.
    l += "RPS  " + Esquerda(n.IdentificacaoRps.Serie, 4) + std::string(5, ' ') + "000" +
         Direita(n.IdentificacaoRps.Numero, 7, U'0') + rtl::FormatDateTime("yyyymmdd", n.DataEmissaoRps) +
         rtl::FormatDateTime("hhnnss", n.DataEmissaoRps) + (cancelado ? "C" : "E");
    // The cancellation block takes 2 + 7 + 5 + 8 + 180 = 202 characters. A normal RPS gets as many
    // blanks, so the columns that follow are the same in both cases. Number, series and issue date
    // of the note to cancel come from the note object, which must therefore hold them.
    if (cancelado)
      l += Esquerda(n.CodigoCancelamento, 2) + Esquerda(n.Numero, 7) + Esquerda(n.SeriePrestacao, 5) +
           Esquerda(rtl::FormatDateTime("yyyymmdd", n.DataEmissao), 8) + Esquerda(n.MotivoCancelamento, 180);
    else
      l += std::string(202, ' ');
    // The two flags around the document follow codes 233 and 236. A CNPJ of 14 characters gives
    // "2" (Brazilian) and "2" (CNPJ), a CPF of 11 gives "2" and "1", and anything shorter gives
    // "1" (foreign) and "1". The document itself is right-aligned with blanks, not zeros.
    l += Esquerda(s.CodigoTributacaoMunicipio, 9) + LocalPrestacaoToStr(t.IdentificacaoTomador.Tipo) +
         (s.PrestadoEmViasPublicas ? "1" : "2") + Endereco() + Direita(std::to_string(quantidade), 6, U'0') +
         Dinheiro(s.Valores.ValorServicos) + std::string(5, ' ') + Dinheiro(Retencoes()) + (documento >= 11 ? "2" : "1") +
         std::string(3, ' ') + "2" + (documento > 11 ? "2" : "1") + Direita(t.IdentificacaoTomador.CpfCnpj, 14, U' ') +
         Esquerda(t.RazaoSocial, 60) + Endereco() + Esquerda(t.Contato.Email, 152) + std::string(36, ' ') +
         Esquerda(s.Discriminacao, 1000);
    return l;
  }

  // One line per retained tax above zero, in the order IR, PIS, COFINS, CSLL.
  void GerarOutrosValores() {
    const auto& v = NFSe->Servico.Valores;
    // The codes are those listed under error 301 and those LerRegistroOutrosValores reads back. A
    // new tax needs a row here and a branch there.
    const std::tuple<const char*, TnfseSimNao, Decimal> impostos[] = {
        {"01", v.RetidoIr, v.ValorIr}, {"02", v.RetidoPis, v.ValorPis}, {"03", v.RetidoCofins, v.ValorCofins},
        {"04", v.RetidoCsll, v.ValorCsll}};
    // Both conditions must hold: the tax is marked as retained and its amount is above zero, since
    // code 302 refuses a retention of zero. IR of 15.00 gives "301000000000001500", which is
    // record 3, code 01 and 1500 cents.
    for (const auto& [codigo, retido, valor] : impostos)
      if (retido == snSim && valor.isPositive()) linhas_.push_back(std::string("3") + codigo + Dinheiro(valor));
  }

  // The count includes the trailer itself, which isn't in linhas_ yet, hence the + 1. With header,
  // detail and two retained taxes the vector has 4 lines and the trailer says 5; code 401 is the
  // answer to a wrong count.
  std::string GerarRodape() const {
    return "9" + Esquerda(std::to_string(linhas_.size() + 1), 7) + Dinheiro(NFSe->Servico.Valores.ValorServicos) +
           Dinheiro(Retencoes());
  }
};

// Fills a note from either of two sources: the municipality's XML document or the fixed-width
// return file. LerXml tells them apart by content. For the return file the note is built up record
// by record, so later lines may replace what earlier ones stored and rely on state they set, such
// as IssRetido and the first service item.
class TNFSeR_ISSBarueri : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  bool LerXml() override {
    Configuracao();
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    // The check comes before the note is cleared, so a call without content leaves the previous
    // data untouched.
    if (Arquivo.empty()) throw fiscal::ERUDaDFeException("Arquivo XML não carregado.");
    CarregarIniParamsTab();
    *NFSe = TNFSe{};
    tpXML = txmlNFSe;
    // Only the XML is normalised: the record lines are text, where "&" is a character.
    if (ArquivoEhXml()) {
      // The parsed document owns the nodes; it has to stay alive until LerXmlNfse has finished
      // with the node passed to it.
      const auto doc = DocumentoNormatizado();
      const auto* raiz = doc->Raiz();
      if (!raiz) throw fiscal::ERUDaDFeException("Arquivo XML vazio.");
      // Two shapes are accepted. The download of a note nests it under ListaNfeServPrestado,
      // CompNfeServPrestado and NfeServPrestado. An item of the received notes arrives with
      // CompNfe as its root, which leaves just Nfe and InfNFe to descend.
      const auto* no = xml::Filho(raiz, "ListaNfeServPrestado")
                           ? xml::Filho(xml::Filho(xml::Filho(xml::Filho(raiz, "ListaNfeServPrestado"), "CompNfeServPrestado"),
                                                   "NfeServPrestado"),
                                        "InfNfeServPrestado")
                           : xml::Filho(xml::Filho(raiz, "Nfe"), "InfNFe");
      if (!no) throw ERUDaNFSeException("Nota não encontrada no XML.");
      return LerXmlNfse(no);
    }
    std::size_t inicio = 0;
    // With "<=" the loop also runs once at the very end of a file that closes with a line break.
    // That gives an empty line, which LerLinha skips. When no further "\n" is found, fim is the
    // size and the next start lies beyond it, which ends the loop.
    while (inicio <= Arquivo.size()) {
      std::size_t fim = Arquivo.find('\n', inicio);
      if (fim == std::string::npos) fim = Arquivo.size();
      std::string texto = Arquivo.substr(inicio, fim - inicio);
      // Splitting at "\n" and dropping a final "\r" accepts both CR LF and plain LF.
      if (!texto.empty() && texto.back() == '\r') texto.pop_back();
      // The line is converted to code points before its columns are taken, because an accented
      // letter is one column but two bytes in UTF-8.
      LerLinha(Caracteres(texto));
      inicio = fim + 1;
    }
    return true;
  }

 private:
  bool ArquivoEhXml() const {
    // The first tag is searched without its closing ">", so attributes such as a namespace may
    // follow the name. Text with neither marker is treated as record lines.
    return Arquivo.find("<ConsultarNfeServPrestadoResposta") != std::string::npos ||
           Arquivo.find("<CompNfe>") != std::string::npos;
  }

  // The municipality's NFS-e document (the download of a note, an item of the received
  // notes).
  bool LerXmlNfse(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.SituacaoNfse = snNormal;
    n.Numero = xml::Texto(no, "NumeroNfe");
    n.SeriePrestacao = xml::Texto(no, "SerieNfe");
    n.CodigoVerificacao = xml::Texto(no, "CodigoVerificacao");
    n.DataEmissao = xml::DataHora(no, "DataEmissao");
    // Aliquota and ValorIss read here are provisional: when the declaration below has a service
    // element, LerDeclaracaoServico assigns both again from there.
    if (const auto* valores = xml::Filho(no, "ValoresNfe")) {
      v.BaseCalculo = xml::Valor(valores, "BaseCalculo");
      v.Aliquota = xml::Valor(valores, "Aliquota");
      v.ValorIss = xml::Valor(valores, "ValorIss");
      v.ValorLiquidoNfse = xml::Valor(valores, "ValorLiquidoNfe");
    }
    if (const auto* p = xml::Filho(no, "PrestadorServico")) {
      n.Prestador.RazaoSocial = xml::Texto(p, "RazaoSocial");
      const auto* id = xml::Filho(p, "IdentificacaoPrestador");
      n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(id, "InscricaoMunicipal");
      if (const auto* doc = xml::Filho(id, "CpfCnpj")) n.Prestador.IdentificacaoPrestador.CpfCnpj = xml::Texto(doc, "Cnpj");
      const auto* e = xml::Filho(p, "Endereco");
      auto& en = n.Prestador.Endereco;
      en.Endereco = xml::Texto(e, "Endereco");
      en.Numero = xml::Texto(e, "NumeroEndereco");
      en.Bairro = xml::Texto(e, "Bairro");
      en.CEP = xml::Texto(e, "Cep");
      en.UF = xml::Texto(e, "Uf");
      en.xMunicipio = xml::Texto(e, "Cidade");
    }
    // The declaration occurs under two pairs of names, and the second is tried if the first is
    // absent. The inner content is read the same way for both.
    const auto* d = xml::Filho(xml::Filho(no, "DeclaracaoServicoPrestado"), "InfDeclaracaoServicoPrestado");
    if (!d) d = xml::Filho(xml::Filho(no, "DeclaracaoPrestacaoServico"), "InfDeclaracaoPrestacaoServico");
    if (d) LerDeclaracaoServico(d);
    if (const auto* c = xml::Filho(no, "CancelamentoNFe")) {
      // The presence of the element alone doesn't make the note cancelled. It counts as such when
      // DataCancelamento holds a date; without one the note keeps the normal status set at the
      // top.
      n.NfseCancelamento.Sucesso = false;
      const auto data = xml::DataHora(c, "DataCancelamento");
      if (!data.isNull()) {
        n.NfseCancelamento.Sucesso = true;
        n.NfseCancelamento.DataHora = data;
        n.MotivoCancelamento = xml::Texto(c, "MotivoCancelamento");
        n.SituacaoNfse = snCancelado;
      }
    }
    LerCampoLink();
    // Has to come after the declaration has been read, since ValorServicos is filled there.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    return true;
  }

  void LerDeclaracaoServico(const _xmlNode* d) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    // The converters require this flag, but its result isn't looked at here: for an unknown code
    // the note takes whatever fallback value the converter returns.
    bool ok = false;
    n.Competencia = xml::DataHora(d, "Competencia");
    if (const auto* rps = xml::Filho(d, "Rps")) {
      n.DataEmissaoRps = xml::DataHora(rps, "DataEmissao");
      n.IdentificacaoRps.Tipo = trRPS;
      const auto* id = xml::Filho(rps, "IdentificacaoRps");
      n.IdentificacaoRps.Numero = rtl::Trim(xml::Texto(id, "Numero"));
      n.IdentificacaoRps.Serie = rtl::Trim(xml::Texto(id, "Serie"));
    }
    // As with the declaration itself, the service element has two possible names, and
    // ServicoPrestado wins if both exist.
    const auto* s = xml::Filho(d, "ServicoPrestado") ? xml::Filho(d, "ServicoPrestado") : xml::Filho(d, "Servico");
    if (s) {
      // The service code is kept in CodigoMunicipio, the same field LerRegistroServico fills from
      // its 9-character code, so both sources leave it in one place.
      n.Servico.CodigoMunicipio = xml::Texto(s, "CodigoServico");
      n.Servico.Descricao = chave::ComQuebras(xml::Texto(s, "DescricaoServico"), quebraDeLinha_);
      n.Servico.Discriminacao = chave::ComQuebras(xml::Texto(s, "Discriminacao"), quebraDeLinha_);
      n.InformacoesComplementares = xml::Texto(s, "ObservacaoLocalTributado");
      v.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(s, "IssRetido"));
      // The amounts may sit in an element of their own or directly in the service element; the
      // table below is read from whichever applies.
      const auto* vs = xml::Filho(s, "ValoresServicoPrestado") ? xml::Filho(s, "ValoresServicoPrestado") : s;
      // Tag and destination side by side. The pointers refer to fields of the current note, so the
      // table is valid just for this call; another amount is read by adding a row.
      const std::pair<const char*, Decimal*> campos[] = {
          {"ValorIss", &v.ValorIss},     {"Aliquota", &v.Aliquota},       {"ValorServicos", &v.ValorServicos},
          {"ValorPis", &v.ValorPis},     {"ValorCofins", &v.ValorCofins}, {"ValorIr", &v.ValorIr},
          {"ValorCsll", &v.ValorCsll},   {"ValTotTributos", &v.ValorTotalTributos}};
      for (const auto& [tag, alvo] : campos) *alvo = xml::Valor(vs, tag);
      // Computed from the fields assigned by the loop above and therefore placed after it.
      v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
      if (const auto* f = xml::Filho(s, "Fatura")) {
        n.FormaPagamento = static_cast<int>(rtl::StrToInt64Def(xml::Texto(f, "FormaPagamentoFatura"), 0));
        auto& parcela = n.CondicaoPagamento.Parcelas.New();
        parcela.Parcela = xml::Texto(f, "NumeroFatura");
        // An invoice amount that can't be read costs no more than that amount. Without this inner
        // catch the exception would abandon the whole note; with it the instalment stays in the
        // list with its number and a default value.
        try {
          parcela.Valor = xml::Valor(f, "ValorFatura");
        } catch (const std::exception&) {
          parcela.Valor = {};
        }
      }
    }
    if (const auto* t = xml::Filho(d, "TomadorServico")) {
      auto& to = n.Tomador;
      to.RazaoSocial = xml::Texto(t, "RazaoSocial");
      const auto* id = xml::Filho(t, "IdentificacaoTomador");
      to.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(id, "InscricaoMunicipal");
      const auto* doc = xml::Filho(id, "CpfCnpj");
      to.IdentificacaoTomador.CpfCnpj = xml::Texto(doc, "Cnpj");
      // CNPJ and CPF share one field. The CPF is consulted when there is no CNPJ.
      if (to.IdentificacaoTomador.CpfCnpj.empty()) to.IdentificacaoTomador.CpfCnpj = xml::Texto(doc, "Cpf");
      to.Contato.Email = xml::Texto(xml::Filho(t, "Contato"), "Email");
      const auto* e = xml::Filho(t, "Endereco");
      to.Endereco.Endereco = xml::Texto(e, "Endereco");
      to.Endereco.Numero = xml::Texto(e, "NumeroEndereco");
      to.Endereco.Complemento = xml::Texto(e, "ComplementoEndereco");
      to.Endereco.Bairro = xml::Texto(e, "Bairro");
      to.Endereco.CEP = xml::Texto(e, "Cep");
      to.Endereco.UF = xml::Texto(e, "Uf");
      to.Endereco.xMunicipio = xml::Texto(e, "Cidade");
    }
    n.RegimeEspecialTributacao = provider_.StrToRegimeEspecialTributacao(ok, xml::Texto(d, "RegimeEspecialTributacao"));
  }

  // The first character selects the record. Types other than 1 to 4 are passed over without an
  // error, and the empty text after the last line break returns before l[0] is looked at.
  void LerLinha(const std::u32string& l) {
    if (l.empty()) return;
    auto& n = *NFSe;
    switch (l[0]) {
      case U'1': {
        const std::string texto = rtl::U32ToUtf8(l);
        // What follows the layout mark is the remittance identification, which GerarXml takes from
        // the RPS number if none was given. It serves as a provisional RPS number: the note
        // record, read later, replaces it with the number from its own columns.
        const auto p = texto.find("PMB002");
        if (p != std::string::npos) {
          std::string id = texto.substr(p);
          TrocarTodas(id, "PMB002", "");
          n.IdentificacaoRps.Numero = rtl::Trim(id);
        }
        n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Campo(l, 2, 7);
        break;
      }
      case U'2': LerRegistroNFSe(l); break;
      case U'3': LerRegistroServico(l); break;
      case U'4': LerRegistroOutrosValores(l); break;
      default: break;
    }
  }

  // Columns count from 1, and the blocks follow one another: number 7 to 12, date 13 to 20, time
  // 21 to 26, verification code 27 to 50, and so on up to the description at 629.
  // TratarRetornoConsultaLoteRps reads some of the same columns by itself, so a change of layout
  // must be made in both.
  void LerRegistroNFSe(const std::u32string& l) {
    auto& n = *NFSe;
    n.Numero = Campo(l, 7, 6);
    n.DataEmissao = DataDe(Campo(l, 13, 8), Campo(l, 21, 6));
    n.CodigoVerificacao = Campo(l, 27, 24);
    n.IdentificacaoRps.Serie = Campo(l, 51, 4);
    n.IdentificacaoRps.Numero = Campo(l, 55, 10);
    bool ok = false;
    // A blank or unknown code yields ttTribnoMun, the fallback of StrToTipoTributacaoRPS, because
    // the flag isn't examined.
    n.TipoTributacaoRPS = provider_.StrToTipoTributacaoRPS(ok, Campo(l, 65, 1));
    // LerRegistroServico tests this value, which is why the note record has to come before the
    // service records.
    n.Servico.Valores.IssRetido = Campo(l, 66, 1) == "S" ? stRetencao : stNormal;
    n.SituacaoNfse = Campo(l, 67, 1) == "C" ? snCancelado : snNormal;
    // The cancellation date is evaluated independently of the status letter in column 67; blank
    // columns leave the cancellation data as they were.
    if (const std::string c = Campo(l, 68, 8); !c.empty()) {
      n.NfseCancelamento.Sucesso = true;
      n.NfseCancelamento.DataHora = DataDe(c, "");
    }
    auto& t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Campo(l, 94, 14);
    t.RazaoSocial = Campo(l, 108, 100);
    t.Endereco.Endereco = Campo(l, 208, 100);
    t.Endereco.Numero = Campo(l, 308, 9);
    t.Endereco.Complemento = Campo(l, 317, 20);
    t.Endereco.Bairro = Campo(l, 337, 40);
    t.Endereco.xMunicipio = Campo(l, 377, 40);
    t.Endereco.UF = Campo(l, 417, 2);
    t.Endereco.CEP = Campo(l, 419, 8);
    t.Endereco.xPais = Campo(l, 427, 50);
    t.Contato.Email = Campo(l, 477, 152);
    std::string discriminacao = Campo(l, 629, 1000);
    // The record is a single line, so "|" stands in it for the line breaks of the description.
    // They are restored after the field has been cut out, as the replacement makes the text
    // longer.
    TrocarTodas(discriminacao, "|", "\r\n");
    n.Servico.Discriminacao = discriminacao;
  }

  // Adds one item for each service record. The fields kept on the service as a whole, namely
  // description, code and rate, are overwritten each time and end up with those of the last item.
  void LerRegistroServico(const std::u32string& l) {
    auto& s = NFSe->Servico;
    auto& item = s.ItemServico.New();
    const std::string quantidade = Campo(l, 2, 6);
    // A quantity that is blank or not numeric counts as 1, so the total below equals the unit
    // price instead of becoming zero.
    item.Quantidade = !quantidade.empty() && Digitos(quantidade) == quantidade && quantidade.size() < 18
                          ? Decimal::fromInt(std::stoll(quantidade))
                          : Decimal::fromInt(1);
    const std::string descricao = Campo(l, 8, 60);
    item.Descricao = chave::ComQuebras(descricao, quebraDeLinha_);
    s.Descricao = descricao;
    item.CodServ = s.CodigoMunicipio = Campo(l, 68, 9);
    item.ValorUnitario = Centesimos(Campo(l, 77, 15), {});
    // Four digits in hundredths of a percent: "0500" is a rate of 5.00.
    item.Aliquota = s.Valores.Aliquota = Centesimos(Campo(l, 92, 4), {});
    // Quantity "000002" with the unit price "000000000010050" gives 2 x 100.50 = 201.00, rounded
    // to four decimals. A later record 4 with a code other than 01 to 04 may replace this total on
    // the first item.
    item.ValorTotal = item.Quantidade.times(item.ValorUnitario, 4);
    if (s.Valores.IssRetido == stRetencao) s.Valores.ValorIssRetido = item.ValorISS;
  }

  // Retained federal taxes by code; any other code (the municipality's "VN") is the
  // first item's total. The line belongs to a service item read before it.
  void LerRegistroOutrosValores(const std::u32string& l) {
    auto& s = NFSe->Servico;
    // The check protects the access to the first item below. Line order is thus part of the
    // contract: a record 4 ahead of every record 3 stops the reading with this error.
    if (s.ItemServico.Count() == 0)
      throw ERUDaNFSeException("Linha de outros valores sem item de serviço antes dela.");
    auto& item = s.ItemServico[0];
    const std::string codigo = Campo(l, 2, 2);
    const Decimal valor = Centesimos(Campo(l, 4, 15), {});
    // Each tax is stored twice, on the service and on the first item, whatever the number of
    // items. "401000000000001500" has code "01" and 1500 cents, so ValorIr and ValorIRRF both
    // become 15.00.
    if (codigo == "01") s.Valores.ValorIr = item.ValorIRRF = valor;
    else if (codigo == "02") s.Valores.ValorPis = item.ValorPIS = valor;
    else if (codigo == "03") s.Valores.ValorCofins = item.ValorCOFINS = valor;
    else if (codigo == "04") s.Valores.ValorCsll = item.ValorCSLL = valor;
    else item.ValorTotal = valor;
  }
};

// The codes of the return file's errors, with their description and correction.
struct CodigoErro {
  const char *codigo, *descricao, *correcao;
};
constexpr const char* kInformar = "Informar um valor válido conforme o layout do arquivo de remessa";
// The hundreds group the codes by record: 1xx for the header, 2xx for the detail, 3xx for retained
// taxes and 4xx for the trailer. The "999" entry must stay last, because StrToCodigoErro returns
// the last element for an unknown code; new codes go before it.
constexpr CodigoErro kCodigosErro[] = {
    {"100", "Tipo de Registro Inválido", "Informar o tipo de registro 1"},
    {"101", "Inscrição do Prestador de Serviços não encontrada na base de dados da PMB", "Informar a inscrição municipal do prestador"},
    {"102", "Identificação da Remessa do Contribuinte inválida ou já informada em outro arquivo de remessa", "Informar uma identificação de remessa nova"},
    {"200", "Tipo de Registro Inválido", "Informar o tipo de registro 2"},
    {"201", "Tipo de RPS Inválido", "Informar Tipo Especificado: RPS / RPS-C"},
    {"202", "Número de Série do RPS Inválida", "Informar a série do RPS"},
    {"203", "Número de Série da Nf-e Inválida", "Informar a série da NF-e"},
    {"204", "Número de RPS não Informado ou inválido. Numeração máxima permitida 0009999999", "Informar o número do RPS"},
    {"205", "Número de RPS já enviado", "Informar um número de RPS ainda não enviado"},
    {"206", "Numero do RPS enviado em Duplicidade no Arquivo", "Informar cada número de RPS uma vez no arquivo"},
    {"207", "NF-e não consta na base de dados da PMB, não pode ser cancelada/substituida", "Informar o número de uma NF-e emitida"},
    {"208", "Data Inválida", "A data informada deverá estar no formato AAAAMMDD, ou seja, 4 dígitos para ano seguido de 2 dígitos para o mês seguido de 2 dígitos para o dia."},
    {"209", "Data de Emissão não poderá ser inferior a 09/09/2008", "Informar uma data de emissão válida"},
    {"210", "Data de Emissão do RPS não pode ser superior a Data de Hoje", "Informar uma data de emissão válida"},
    {"211", "Hora de Emissão do RPS Inválida", "A hora informada deverá estar no formato HHMMSS, ou seja, 2 dígitos para hora em seguida 2 dígitos para os minutos e e 2 dígitos para os segundos."},
    {"212", "Situação do RPS Inválida", "Informar a Situação Especificada: E para RPS Enviado / C para RPS Cancelado"},
    {"213", "Código do Motivo de Cancelamento Inválido", "Informar o Código Especificado: 01 para Extravio / 02 para Dados Incorretos / 03 para Substituição"},
    {"214", "Campo Descrição do Cancelamento não informado", "Informar a descrição do cancelamento"},
    {"215", "NFe não pode ser cancelada, guia em aberto para nota fiscal correspondente", "Quitar a guia da nota fiscal"},
    {"216", "Código de Atividade não encontrada na base da PMB", "Informar um código de atividade válido"},
    {"217", "Local da Prestação do Serviço Inválido", "Informar o Local Especificado:1 para serviço prestado no Município / 2 para serviço prestado fora do Município / 3 para serviço prestado fora do País"},
    {"218", "Serviço Prestado em Vias Públicas Inválido", "Informe 1 para serviço prestado em vias públicas / 2 para serviço não prestado em vias públicas."},
    {"219", "Campo Endereco do Serviço Prestado é obrigatório", "Informar Endereço"},
    {"220", "Campo Número do Logradouro do Serviço Prestado é obrigatório", "Informar Número"},
    {"221", "Campo Bairro do Serviço Prestado é obrigatório", "Informar Bairro"},
    {"222", "Campo Cidade do Serviço Prestado é obrigatório", "Informar Cidade"},
    {"223", "Campo UF do Serviço Prestado é obrigatório", "Informar UF"},
    {"224", "Campo UF do Serviço Prestado invalido", "Informar uma UF válida"},
    {"225", "Campo CEP do Serviço Prestado invalido", "Informar um CEP válido"},
    {"226", "Quantidade de Serviço não deverá ser inferior a zero e/ou Quantidade de Serviço deverá ser numérico", "Informar um Valor Válido"},
    {"227", "Valor do Serviço não pode ser menor que zero e/ou Valor do Serviço deverá ser numérico", "Informar um Valor Válido"},
    {"228", "Reservado", "Reservado"},
    {"229", "Reservado", "Reservado"},
    {"230", "Valor Total das Retenções não deverá ser inferior a zero e/ou Valor Total das Retenções deverá ser numérico", "Informar um Valor Válido"},
    {"231", "Valor Total das Retenções não poderá ser superior ao Valor Total do serviço prestado", "Informar um Valor Válido"},
    {"232", "Valor Total dos Retenções não confere com os valores deduçoes informadas para este RPS", "Informar um Valor Válido"},
    {"233", "Identificador de tomodor estrangeiro inválido", "Informe 1 Para Tomador Estrangeiro 2 para Tomador Brasileiro"},
    {"234", "Código do Pais de Nacionalidade do Tomador Estrangeiro inválido", "Informar um código de país válido"},
    {"235", "Identificador se Serviço Prestado é exportação inválido", "Informe 1 Para Serviço exportado 2 para Serviço não exportado."},
    {"236", "Indicador CPF/CNPJ Inválido", "Informar Indicador do CPF/CNPJ Especificado:1 para CPF / 2 para CNPJ"},
    {"237", "CPNJ do Tomador Inválido", "Informar um CPF ou CNPJ válido"},
    {"238", "Campo Nome ou Razão Social do Tomador de Serviços é Obrigatório", "Informar Nome ou Razão Social"},
    {"239", "Campo Endereço do Tomador de Serviços é Obrigatório", "Informar Endereço"},
    {"240", "Campo Número do Logradouro do Tomador de Serviços", "Informar Número"},
    {"241", "Campo Bairro do Tomador de Serviços é Obrigatório", "Informar Bairro"},
    {"242", "Campo Cidade do Tomador de Serviços é Obrigatório", "Informar Cidade"},
    {"243", "Campo UF do Tomador de Serviços é Obrigatório", "Informar UF"},
    {"244", "Campo UF do Tomador de Serviços Inválido", "Informar uma UF válida"},
    {"245", "Campo CEP do Tomador de Serviços Inválido", "Informar um CEP válido"},
    {"246", "Email do Tomador de Serviços Inválido", "Informar um e-mail válido"},
    {"247", "Campo Fatura deverá ser numérico", "Informar um Valor Válido"},
    {"248", "Valor da Fatura não deverá ser inferior a zero e/ou Valor da Fatura deverá ser numérico", "Informar um Valor Válido"},
    {"249", "Campo Forma de Pagamento não informado", "Informar a forma de pagamento"},
    {"250", "Campo Discriminação de Serviço não informado e/ou fora dos padrões estabelecidos no layout", "Informar a discriminação do serviço"},
    {"251", "Valor Total do Serviço superior ao permitido (campo valor do serviço multiplicado pelo campo quantidade)", "Informar um Valor Válido"},
    {"252", "Data Inválida", "A data informada deverá estar no formato AAAAMMDD, ou seja, 4 dígitos para ano seguido de 2 dígitos para o mês seguido de 2 dígitos para o dia."},
    {"253", "NFe não pode ser cancelada, data de emissão superior a 90 dias", "Cancelar apenas notas emitidas nos últimos 90 dias"},
    {"254", "Nota Fiscal Já Cancelada", "Não enviar o cancelamento novamente"},
    {"255", "Nota Fiscal com valores zerados", "Informar um Valor Válido"},
    {"256", "Contribuinte com condição diferente de ativo", "Regularizar a situação do contribuinte"},
    {"257", "Nota Fiscal enviada em Duplicidade no Arquivo", "Informar cada nota uma vez no arquivo"},
    {"258", "NFe não pode ser cancelada ou substituida competência já encerrada", "Cancelar apenas notas de competência aberta"},
    {"259", "Data de Emissão do RPS refere-se a competência já encerrada", "Informar uma data de competência aberta"},
    {"260", "Código de Atividade não permitido", "Informar um código de atividade permitido"},
    {"261", "Código de Atividade Bloqueado", "Informar um código de atividade desbloqueado"},
    {"300", "Tipo de Registro Inválido", "Informar o tipo de registro 3"},
    {"301", "Código de Outros Valores Inválido", "Informar o Código Especificado: 01 - para IRRF 02 - para PIS/PASEP 03 - para COFINS 04 - para CSLL VN - para Valor não Incluso na Base de Cálculo (exceto tributos federais). Esse campo somado ao valor total dos serviços resulta no Valor total da nota."},
    {"302", "Caso seja retenção: Valor da Retenção não poderá ser menor/igual a zero Caso seja \"VN\" Valor deve ser diferente de zero", "Informar um Valor Válido"},
    {"303", "Soma do serviço prestado e valor \"VN\" não poderá ser inferior a zero.", "Informar um Valor Válido"},
    {"304", "Código de Outros Valores envia", "Informar cada código de outros valores uma vez"},
    {"305", "Conforme Lei Complementar 419 / 2017, ficam revogados, a partir de 30 de dezembro de 2017, todos os regimes especiais e soluções de consulta cujo resultado ermitiu redução do preço do serviço ou da base de cálculo do Imposto Sobre Serviço de Qualquer Natureza.", "Não informar redução do preço do serviço"},
    {"400", "Tipo de Registro Inválido", "Informar o tipo de registro 9"},
    {"401", "Número de Linhas não confere com número de linhas do tipo 1,2,3 e 9 enviadas no arquivo", "Informe o número de linhas (tipo 1,2,3 e 9)"},
    {"402", "Valor Total dos Serviços não confere os valores de serviços enviados no arquivo", "Informar um Valor Válido"},
    {"403", "Valor Total das Retenções e Total de outros valores informados no registro 3 não confere com total informado", "Informar um Valor Válido"},
    {"000", "Lay-Out do arquivo fora dos padrões", "O arquivo enviado não é um arquivo de Remessa da NFe de Barueri. Enviar um arquivo com os Registros: 1, 2, 9 e opcionalmente o registro tipo 3"},
    {"500", "Lay-Out do arquivo fora dos padrões", kInformar},
    {"600", "Lay-Out do arquivo fora dos padrões", "Deve haver apenas 1 registro tipo 9 e esse deve ser o último registro do arquivo"},
    {"700", "Quantidade de RPS superior ao padrão", "Enviar um arquivo com no máximo 1000 RPS"},
    {"900", "Tamanho do Registro diferente da especificação do layout", "Reveja as posições/tamanho para cada registro, certifique-se que o tamanho dos registros conferem com o layout e contém o caracter de fim de linha conforme especificado no layout"},
    {"901", "Arquivo com ausência de um dos Registros: 1, 2 ou 9", "Enviar um arquivo com os Registros: 1, 2 e 9"},
    {"999", "Desconhecido", "Desconhecido"},
};

// The entry of a code (letter case ignored, the last match); "999" for any other.
const CodigoErro& StrToCodigoErro(bool& ok, const std::string& codigo) {
  // A pointer into the constant table is enough, and the reference returned stays valid for the
  // whole run of the program.
  const CodigoErro* achado = nullptr;
  for (const auto& c : kCodigosErro)
    if (rtl::UpperCase(c.codigo) == rtl::UpperCase(codigo)) achado = &c;
  ok = achado != nullptr;
  // The fallback carries only a generic text, so the caller reports the code it received and not
  // the "999" of this entry. The flag ok tells the two cases apart.
  return achado ? *achado : kCodigosErro[std::size(kCodigosErro) - 1];
}

// The placeholder of the municipal system's address: the namespace of its messages and the
// base of its actions and of the note's download link, unless the municipality's table
// names the namespace.
constexpr const char* kNsPadrao = "http://localhost:8080/nfe";

// SOAP 1.2 client whose constructor describes the remote operations. Sending and cancelling map to
// the same one, NFeLoteEnviarArquivo, since a cancellation is also a remittance file, with status
// "C" in its detail line.
class TRUDaNFSeXWebserviceISSBarueri : public TRUDaNFSeXWebserviceSoap12 {
 public:
  TRUDaNFSeXWebserviceISSBarueri(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& ns)
      : TRUDaNFSeXWebserviceSoap12(o, m, std::move(url), "POST", "application/soap+xml") {
    const std::pair<const char*, const char*> ops[] = {{"Recepcionar", "NFeLoteEnviarArquivo"},
                                                       {"ConsultarSituacao", "NFeLoteStatusArquivo"},
                                                       {"ConsultarLote", "NFeLoteBaixarArquivo"},
                                                       {"ConsultarNFSeServicoTomado", "ConsultaNFeRecebidaPeriodo"},
                                                       {"Cancelar", "NFeLoteEnviarArquivo"}};
    for (const auto& [nome, operacao] : ops) {
      auto& o = Operacoes[nome];
      // Action, request element and answer element are all derived from the operation name:
      // NFeLoteStatusArquivo gives the action ns + "/NFeLoteStatusArquivo", the element
      // "nfe:NFeLoteStatusArquivo" and the answer "NFeLoteStatusArquivoResult".
      o.acao = ns + "/" + operacao;
      o.elemento = std::string("nfe:") + operacao;
      // For this operation the element text also carries a default namespace, in addition to the
      // prefixed one declared below.
      if (std::string_view(nome) == "ConsultarNFSeServicoTomado") o.elemento += "  xmlns=\"" + ns + "\"";
      o.cabecalho = "nfe:VersaoSchema";
      o.entrada = "nfe:MensagemXML";
      // The message is an XML document carried as text inside nfe:MensagemXML, hence the CDATA
      // section.
      o.cdata = true;
      o.cabecalhoComoEsta = true;
      o.namespaces = {"xmlns:nfe=\"" + ns + "\""};
      o.respostas = {std::string(operacao) + "Result"};
    }
  }
};

// Provider with an asynchronous exchange in three steps. The upload returns a remittance protocol,
// the status query turns that protocol into the name of a return file, and the batch query
// downloads this file and loads the note from it. All three pass their key through r.Protocolo,
// whose meaning changes at each step. Cancellation is another upload, and the received notes are
// queried by period.
class TRUDaNFSeProviderISSBarueri : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    // The inherited settings come first, so that the values below replace them and not the other
    // way round.
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    g.UseCertificateHTTP = true;
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    g.FormatoArqRecibo = tfaTxt;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarSituacao = s.ConsultarLote = s.ConsultarServicoTomado = s.CancelarNfse = true;
    // The namespace is resolved once and given to the base class and the message settings alike;
    // Mensagem and the service client obtain it through the same Ns().
    const std::string ns = Ns();
    SetXmlNameSpace(ns);
    DefaultNameSpaceURI = ns;
    auto& m = ConfigMsgDados();
    m.Prefixo = "nfe";
    m.DadosCabecalho = "1";
    m.LoteRps = {ns, "", "NFeLoteEnviarArquivo"};
    m.ConsultarSituacao = {ns, "", "NFeLoteStatusArquivo"};
    m.ConsultarLote = {ns, "", "NFeLoteBaixarArquivo"};
    m.ConsultarNFSe = {ns, "", "ConsultaNFeRecebidaPeriodo"};
    m.GerarNSLoteRps = m.GerarPrestadorLoteRps = m.UsarNumLoteConsLote = false;
    // The remittance is plain text, so there is no XML document a schema could be applied to.
    ConfigSchemas().Validar = false;
  }

  std::string SituacaoLoteRpsToStr(TSituacaoLoteRps v) override {
    for (const auto& s : kSituacoes)
      if (s.valor == v) return s.texto;
    return "";
  }
  // Unknown text gives sLoteNaoProcessado, the same value as "-2"; only ok distinguishes the two.
  TSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, const std::string& t) override {
    for (const auto& s : kSituacoes)
      if (t == s.texto) return ok = true, s.valor;
    ok = false;
    return sLoteNaoProcessado;
  }
  std::string SituacaoLoteRpsToDescr(TSituacaoLoteRps v) override {
    for (const auto& s : kSituacoes)
      if (s.valor == v) return s.descricao;
    return "";
  }

  std::string TipoTributacaoRPSToStr(TTipoTributacaoRPS v) override {
    switch (v) {
      case ttTribnoMun: return "1";
      case ttTribforaMun: return "2";
      case ttTribnoMunIsento: return "3";
      case ttTribnoMunSuspensa: return "4";
      default: return "";
    }
  }
  // The inverse of the function above for its four codes. Any other text, the empty one included,
  // sets ok to false and returns ttTribnoMun.
  TTipoTributacaoRPS StrToTipoTributacaoRPS(bool& ok, const std::string& s) override {
    ok = true;
    if (s == "1") return ttTribnoMun;
    if (s == "2") return ttTribforaMun;
    if (s == "3") return ttTribnoMunIsento;
    if (s == "4") return ttTribnoMunSuspensa;
    ok = false;
    return ttTribnoMun;
  }

  // The remittance file as it was written: UTF-8, no declaration, its CR LF kept.
  std::string ConverterXmlUtf8(const std::string& texto) override { return texto; }
  std::string TrocarQuebraDeLinha(const std::string& texto, const std::string&) override { return texto; }

 protected:
  // Writer and reader receive this provider and work through it: they take from it the settings,
  // the clock and the code conversions.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSBarueri>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_ISSBarueri>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string url = GetWebServiceURL(metodo);
    // Stops before a client is created for an operation that has no address configured.
    if (url.empty()) throw fiscal::ERUDaDFeException("ERR_SEM_URL");
    return std::make_unique<TRUDaNFSeXWebserviceISSBarueri>(Owner(), metodo, url, Ns());
  }
  // The remittance has no RPS tag to adjust, and a change to its text could move the fixed
  // columns.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    auto& notas = Owner().NotasFiscais();
    // The file name uses the RPS number of the first loaded note, for example "Rps-0123.txt" for
    // number 123. Without a note or a number, the clock supplies date and milliseconds instead.
    std::string id = notas.Count() > 0 ? notas.Items(0).NFSe.IdentificacaoRps.Numero : "";
    if (id.empty()) id = rtl::FormatDateTime("yyyymmddzzz", Owner().Relogio());
    r.ArquivoEnvio = EnviarArquivo("Rps-0" + id + ".txt", p.Xml);
  }
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override { LerRecibo(r); }

  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    // The protocol expected here is the one LerRecibo stored after the upload.
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    r.ArquivoEnvio = Mensagem("NFeLoteStatusArquivo", Contribuinte() + Elemento("ProtocoloRemessa", r.Protocolo));
  }
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    try {
      const auto* lista = xml::Filho(doc->Raiz(), "ListaNfeArquivosRPS");
      if (!lista) return Erro(r, "X201", "WebService retornou um XML vazio.");
      r.Data = xml::DataHora(lista, "DataEnvioArq");
      r.NumeroRps = xml::Texto(lista, "CodigoRemessa");
      // From here on r.Protocolo no longer holds the remittance protocol but the name of the
      // return file, which is what the batch query needs as its key.
      r.Protocolo = xml::Texto(lista, "NomeArqRetorno");
      r.Situacao = xml::Texto(lista, "SituacaoArq");
      bool ok = false;
      r.DescSituacao = SituacaoLoteRpsToDescr(StrToSituacaoLoteRps(ok, r.Situacao));
    } catch (const std::exception& e) {
      ErroDeConexao(r, e);
    }
  }

  // Expects in r.Protocolo the return file name delivered by the status query, not the protocol of
  // the upload.
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    r.ArquivoEnvio = Mensagem("NFeLoteBaixarArquivo", Contribuinte() + Elemento("NomeArqRetorno", r.Protocolo));
  }
  // Decodes the return file, collects the error codes appended to its lines and, if there are
  // none, takes the note data from the second line and loads the note. The order matters: the
  // remittance identification is stored before the early return, so a rejected file still tells
  // which remittance it belongs to.
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    try {
      const std::string base64 = rtl::Trim(xml::Texto(doc->Raiz(), "ArquivoRPSBase64"));
      std::string arquivo;
      if (!base64.empty()) {
        // Content that isn't valid Base64 is treated like an empty file and reported as X201
        // below, not as a connection error.
        try {
          arquivo = fiscal::Base64Decode(base64);
        } catch (const std::exception&) {
          arquivo.clear();
        }
      }
      if (arquivo.empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
      // Converted before the lines are cut, so that one character of the file is one column in the
      // code-point lines.
      arquivo = DeCp1252(arquivo);
      std::vector<std::u32string> linhas;
      // The vector receives at least one element, which makes linhas[0] further down valid. Text
      // that ends in CR LF adds an empty last line, harmless because LinhaTemErros rejects it by
      // its length.
      for (std::size_t p = 0; p <= arquivo.size();) {
        auto f = arquivo.find("\r\n", p);
        if (f == std::string::npos) f = arquivo.size();
        linhas.push_back(Caracteres(arquivo.substr(p, f - p)));
        p = f + 2;
      }
      for (const auto& l : linhas) {
        if (!LinhaTemErros(l)) continue;
        // The record itself takes the first 1970 characters, the length GerarDetalheRps produces;
        // the codes start right after it. LinhaTemErros has already made sure the line reaches
        // beyond that point.
        std::string codigos = rtl::Trim(rtl::U32ToUtf8(l.substr(1970)));
        // Turning ";" into blanks leaves one separator to deal with: "203;204;" becomes "203 204 "
        // and yields two errors. Repeated separators give no empty code, because the search jumps
        // to the next non-blank.
        for (char& c : codigos)
          if (c == ';') c = ' ';
        std::size_t p = 0;
        while ((p = codigos.find_first_not_of(' ', p)) != std::string::npos) {
          // find returns npos for the last code when no blank follows; the minimum turns that into
          // the end of the text.
          const std::size_t f = std::min(codigos.find(' ', p), codigos.size());
          const std::string codigo = codigos.substr(p, f - p);
          bool ok = false;
          const auto& e = StrToCodigoErro(ok, codigo);
          r.Erro(codigo, e.descricao, e.correcao);
          p = f;
        }
      }
      // r.Erros may already hold an error from the message list of the answer, so success requires
      // both the answer and the file lines to be free of errors.
      r.Sucesso = r.Erros.Count() == 0;
      const std::string primeira = rtl::U32ToUtf8(linhas[0]);
      if (const auto p = primeira.find("PMB002"); p != std::string::npos) {
        std::string id = primeira.substr(p);
        TrocarTodas(id, "PMB002", "");
        r.NumeroRps = rtl::Trim(id);
      }
      // Without errors there may still be no note to read: the header must be longer than 26
      // characters and a second line must exist before linhas[1] is used.
      if (!r.Sucesso || linhas[0].size() <= 26 || linhas.size() < 2) return;
      const auto& nota = linhas[1];
      // Set directly to the values that kSituacoes gives for an imported file, since the return
      // file has no status field of that kind.
      r.Situacao = "1";
      r.DescSituacao = "Arquivo Importado";
      // r.Protocolo changes its meaning once more: it now holds the verification code of the note,
      // which the download link below needs.
      r.Protocolo = Campo(nota, 27, 24);
      r.NumeroNota = Campo(nota, 7, 6);
      r.SerieRps = Campo(nota, 51, 4);
      r.SerieNota = Campo(nota, 2, 5);
      r.Data = DataDe(Campo(nota, 13, 8), Campo(nota, 21, 6));
      // The return file itself is the default source of the note. TNFSeR_ISSBarueri accepts either
      // form, so the XML can simply take its place when the download brings one.
      std::string texto = arquivo;
      if (Owner().Configuracoes().WebServices().AmbienteCodigo() == 1) {
        r.Link = Ns() + "/xmlNFe.ashx?codigoautenticidade=" + r.Protocolo + "&numdoc=" + Campo(nota, 94, 14);
        // An exception during the download goes to the catch below, so in that case the note isn't
        // loaded from the return file either.
        const std::string baixado = DeCp1252(Owner().SSL().HTTPGet(r.Link));
        // The page is used only if it contains the expected answer; otherwise the record lines
        // remain. The text has been converted to UTF-8 by now, so its own declaration is removed
        // and one naming UTF-8 is put in front.
        if (baixado.find("<ConsultarNfeServPrestadoResposta") != std::string::npos)
          texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + SemDeclaracao(baixado);
      }
      SalvarXmlNfse(*CarregarXmlNfse(Owner().NotasFiscais().FindByRps(r.NumeroRps), texto));
    } catch (const std::exception& e) {
      ErroDeConexao(r, e);
    }
  }

  // Cancels by marking a loaded note as cancelled, generating its remittance again and uploading
  // it. The note object is changed in the process and keeps the status, reason and code
  // afterwards.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    auto& notas = Owner().NotasFiscais();
    // The four checks run one after the other without returning, so that the caller gets all
    // missing data in a single answer.
    if (i.NumeroNFSe.empty()) Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodCancelamento.empty()) Erro(r, "X109", "Código de Cancelamento não informado.");
    if (i.MotCancelamento.empty()) Erro(r, "X110", "Motivo do Cancelamento não informado.");
    if (notas.Count() == 0) Erro(r, "X002", "Nenhum RPS adicionado ao componente.");
    if (r.Erros.Count() > 0) {
      r.Sucesso = false;
      return;
    }
    // The RPS number has priority over the note number, and the key chosen is used both for the
    // search and for the file name.
    const std::string chave = i.NumeroRps > 0 ? std::to_string(i.NumeroRps) : i.NumeroNFSe;
    TNotaFiscal* nota = i.NumeroRps > 0 ? notas.FindByRps(chave) : notas.FindByNFSe(chave);
    // With no match the first loaded note is used. It exists, since an empty list has already
    // ended the method with X002.
    if (!nota) nota = &notas.Items(0);
    // These fields must be set before GerarXML: the status selects the "C" flag, the 202-character
    // cancellation block and the clock-based identification, and the block takes its code and
    // reason from the note.
    nota->NFSe.StatusRps = srCancelado;
    nota->NFSe.MotivoCancelamento = i.MotCancelamento;
    nota->NFSe.CodigoCancelamento = i.CodCancelamento;
    nota->GerarXML();
    SalvarXmlRps(*nota);
    r.ArquivoEnvio = EnviarArquivo("Rps-Canc-" + chave + ".txt", AjustarTagRps(SemDeclaracao(nota->XmlRps)));
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override { LerRecibo(r); }

  void PrepararConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    std::string corpo;
    if (!i.CNPJTomador.empty()) corpo += Elemento("CPFCNPJTomador", i.CNPJTomador);
    // The period is sent as a pair or not at all; a single date is left out of the message.
    if (i.DataInicial.toSerial() > 0 && i.DataFinal.toSerial() > 0)
      corpo += Elemento("DataInicial", rtl::FormatDateTime("yyyy-mm-dd", i.DataInicial)) +
               Elemento("DataFinal", rtl::FormatDateTime("yyyy-mm-dd", i.DataFinal));
    if (!i.CNPJPrestador.empty()) corpo += Elemento("CPFCNPJPrestador", i.CNPJPrestador);
    corpo += Elemento("Pagina", std::to_string(i.Pagina));
    // The root element here is NFeRecebidaPeriodo, while the operation is called
    // ConsultaNFeRecebidaPeriodo; the other messages share the name of their operation.
    r.ArquivoEnvio = Mensagem("NFeRecebidaPeriodo", corpo);
    r.Metodo = tmConsultarNFSeServicoTomado;
  }
  void TratarRetornoConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r) override {
    auto& notas = Owner().NotasFiscais();
    // The notes of the answer replace those loaded before. This happens before the answer is
    // examined, so a failed query also leaves the list empty.
    notas.Clear();
    const auto doc = Resposta(r);
    if (!doc) return;
    try {
      const auto* lista = xml::Filho(doc->Raiz(), "ListaNfe");
      // Resposta has already read the message list under the root. It is read again only inside
      // ListaNfe; doing so for the root too would record the same error twice.
      if (!lista) lista = doc->Raiz();
      else LerMensagensErro(lista, r);
      r.Sucesso = r.Erros.Count() == 0;
      bool alguma = false;
      for (const _xmlNode* c = lista->children; c; c = c->next) {
        // The children also include text nodes, such as the blanks between elements, which have to
        // be skipped before the name is compared.
        if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "CompNfe") continue;
        alguma = true;
        const std::string numero = xml::Texto(xml::Filho(xml::Filho(c, "Nfe"), "InfNFe"), "NumeroNfe");
        // The item is serialised on its own, which makes CompNfe its root; that is the second of
        // the two shapes LerXml accepts.
        SalvarXmlNfse(*CarregarXmlNfse(numero.empty() ? nullptr : notas.FindByNFSe(numero), fiscal::XmlDe(c)));
      }
      if (!alguma) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    } catch (const std::exception& e) {
      ErroDeConexao(r, e);
    }
  }

 private:
  struct Situacao {
    const char* texto;
    TSituacaoLoteRps valor;
    const char* descricao;
  };
  // The single source for the three conversions of the batch status: text to value, value to text
  // and value to description. A new status is one more row.
  static constexpr Situacao kSituacoes[] = {{"-2", sLoteNaoProcessado, "Aguardando Processamento"},
                                            {"-1", sLoteEmProcessamento, "Em Processamento"},
                                            {"0", sLoteValidado, "Arquivo Validado"},
                                            {"1", sLoteImportado, "Arquivo Importado"},
                                            {"2", sLoteProcessadoErro, "Arquivo com Erros"}};

  std::string Ns() { return XmlNameSpaceDoAmbiente(kNsPadrao); }
  const TEmitenteConfNFSe& Emitente() { return Owner().Configuracoes().Geral().Emitente; }
  // The value is escaped here, so callers pass it raw; the name is written as it stands.
  static std::string Elemento(const std::string& nome, const std::string& valor) {
    return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
  }
  std::string Contribuinte() {
    return Elemento("InscricaoMunicipal", Emitente().InscMun) + Elemento("CPFCNPJContrib", Emitente().CNPJ);
  }
  // The body is inserted without escaping and must already be XML, as Elemento and Contribuinte
  // produce it.
  std::string Mensagem(const std::string& raiz, const std::string& corpo) {
    return "<" + raiz + " xmlns=\"" + Ns() + "\">" + corpo + "</" + raiz + ">";
  }
  // The upload of a remittance file (the send and the cancellation).
  std::string EnviarArquivo(const std::string& nome, const std::string& arquivo) {
    // With ApenasValidaArq set to false the upload asks for more than a validation. The file
    // travels as Base64, which keeps its CR LF and its blank columns intact inside the XML.
    return Mensagem("NFeLoteEnviarArquivo", Contribuinte() + Elemento("NomeArquivoRPS", nome) +
                                                Elemento("ApenasValidaArq", "false") +
                                                Elemento("ArquivoRPSBase64", fiscal::Base64Encode(arquivo)));
  }

  // A return-file line long enough to carry error codes after its record.
  static bool LinhaTemErros(const std::u32string& l) {
    // At least two characters must follow the 1970 of the record. The length is tested first, so
    // l[0] is not evaluated for an empty line.
    return l.size() >= 1972 && (l[0] == U'1' || l[0] == U'2' || l[0] == U'3' || l[0] == U'9');
  }

  // Used by the catch blocks around the reading of answers, so X999 also covers failures while
  // parsing or loading a note, not just those of the connection.
  static void ErroDeConexao(TNFSeWebserviceResponse& r, const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    r.Sucesso = false;
  }
  // The error of the answer's message list: one, unless its code is "OK200".
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    const auto* lista = xml::Filho(raiz, "ListaMensagemRetorno");
    if (!lista) return;
    const std::string codigo = xml::Texto(lista, "Codigo");
    // A list without a code is also recorded as an error, because an empty code differs from
    // "OK200".
    if (codigo != "OK200") r.Erro(codigo, xml::Texto(lista, "Mensagem"), xml::Texto(lista, "Correcao"));
  }
  // The answer parsed with its message list read; an empty or broken answer is an error.
  static std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r) {
    r.Sucesso = false;
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    try {
      auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
      if (!doc->Raiz()) throw fiscal::ERUDaDFeException("Arquivo XML vazio.");
      LerMensagensErro(doc->Raiz(), r);
      r.Sucesso = r.Erros.Count() == 0;
      return doc;
    } catch (const std::exception& e) {
      ErroDeConexao(r, e);
      return nullptr;
    }
  }
  // The receipt of an upload: its remittance protocol.
  void LerRecibo(TNFSeWebserviceResponse& r) {
    const auto doc = Resposta(r);
    if (!doc) return;
    // The time of receipt comes from the local clock, not from the answer.
    r.Data = Owner().Relogio();
    // This is the key the status query later sends as ProtocoloRemessa.
    r.Protocolo = xml::Texto(doc->Raiz(), "ProtocoloRemessa");
  }
};

}  // namespace

// Ties the provider class to the identifier proISSBarueri. The classes above live in an unnamed
// namespace, so other source files reach them through this registration and the base class
// interfaces.
NFSE_PROVEDOR(ISSBarueri) { return RegistrarProvider<TRUDaNFSeProviderISSBarueri>(proISSBarueri); }

}  // namespace nfse
