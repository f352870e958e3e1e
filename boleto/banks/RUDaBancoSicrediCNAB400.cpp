// Sicredi CNAB 400 header, title records 1, 2, 5E, 6, 7, 8, trailer and return reading.
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoSicredi.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Same rounding as in the 240 layout, but the width is a parameter because the money fields here
// have 10 or 13 positions: 12.34 in 13 gives 0000000001234.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Number of the record about to be added: with the header and one detail in the list it gives
// 000003. It is right only if each record is pushed before the next is built and takes one list
// entry.
std::string seq(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }
// A missing date or one before 2000 becomes zeros, since ddmmyy has no room for the century: 5
// March 2024 gives 050324, 31 December 1999 gives 000000. The null test comes first, so a null
// date is never compared.
std::string desde2000(const rtl::Date& d) {
  return !d.isNull() && d >= rtl::Date{2000, 1, 1} ? FormatDate(d, "ddmmyy") : "000000";
}

// Letters with diacritics to their plain letters, any other character outside printable
// ASCII to one blank.
std::string semAcentos(const std::string& s) {
  const std::string t = RemoveAccents(s);
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    // Skips the UTF-8 continuation bytes that follow, so that the whole character counts as one
    // position in the fixed-width fields.
    if (c >= 0x80) {
      while (i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) ++i;
      r += ' ';
    } else {
      r += (c >= 32 && c <= 126) ? static_cast<char>(c) : ' ';
    }
  }
  return r;
}

// Not interchangeable with the 240 table: cancelling a protest is 18 or 19 here and 10 or 11
// there. Types without a case go out as 01, and 31 also makes the detail record carry a complement
// code.
std::string ocorrencia400(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "18";
    case TO::toRemessaCancelarInstrucaoProtesto: return "19";
    case TO::toRemessaOutrasOcorrencias: return "31";
    case TO::toRemessaNegativacaoSerasa: return "45";
    case TO::toRemessaExcluirNegativacaoSerasa: return "75";
    case TO::toRemessaExcluirNegativacaoSerasaBaixar: return "76";
    default: return "01";
  }
}

// Exact, case-sensitive match; a kind outside the table gets A, the letter of DMI.
// LerDetalheRetorno400 holds the inverse table, so a pair added here belongs there as well.
std::string letraEspecie(const std::string& e) {
  static const char* const k[][2] = {{"DMI", "A"}, {"DR", "B"}, {"NP", "C"}, {"NR", "D"},  {"NS", "E"},
                                     {"RC", "G"},  {"LC", "H"}, {"ND", "I"}, {"DSI", "J"}, {"OS", "K"}};
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return "A";
}

// "06" and the days to the date when it falls at least three days after the due date.
std::pair<std::string, std::string> prazo(const TRUDaTitulo& t, const rtl::Date& d) {
  // Due on the 10th, a date of the 13th gives 06 and 03, while the 12th gives 00 and 00. A date
  // that is not set fails the first test. Protest and negative listing share this limit, unlike
  // the 240 layout, where protest needs only a date after the due date.
  if (DaySerial(d) > 0 && d >= t.Vencimento().addDays(3))
    return {"06", PadLeft(std::to_string(DaysBetween(t.Vencimento(), d)), 2, '0')};
  return {"00", "00"};
}

}  // namespace

// Adds the record that must be first in the list: its sequence number is fixed at 000001 and seq
// counts on from the list size. The assignor is identified by code and document alone, with no
// agency or account.
void TRUDaBancoSicredi::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 5, PadLeft(c.CodigoCedente, 5, '0'), "Código do beneficiário")(32, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ")
   (46, 31, Replicate(' ', 31), "Brancos")(77, 3, "748", "Banco")(80, 15, PadRight("SICREDI", 15), "Nome do banco")
   (95, 8, FormatDate(DataHoraRemessa().date, "yyyymmdd"), "Data de gravação")(103, 8, Replicate(' ', 8), "Brancos")
   (111, 7, IntZero(numeroRemessa, 7), "Número da remessa")(118, 273, Replicate(' ', 273), "Brancos")
   (391, 4, "2.00", "Versão")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Adds record 1 for the title and then, as its data require, records 2, 5E, 6, 7 and 8 in that
// order. The title itself is changed on the way: EspecieDoc ends up holding the layout's letter,
// and an interest code other than A or B becomes A.
void TRUDaBancoSicredi::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  const std::string nn = Digits(MontarCampoNossoNumero(t));
  // The document number stands in when the title has no number of its own. The same ten characters
  // go into the records that follow, which ties them to this title.
  const std::string sn = PadRight(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 10);
  // Modality 1, or one that is not a number, selects type A; any other number selects type C. Many
  // positions of record 1 mean something else or stay blank under type C, so the flag is consulted
  // throughout the method.
  const bool tipoA = StrToIntDef(c.Modalidade, 1) == 1;
  const std::string tipo = tipoA ? "A" : "C";
  // The condition is the whole || expression: B results only when the client issues the title and
  // the assignor also sends it; every other combination gives A.
  const std::string emissao =
      c.ResponEmissao != TRUDaResponEmissao::tbCliEmite || t.CarteiraEnvio != TRUDaCarteiraEnvio::tceCedente ? "A" : "B";
  const std::string oc = ocorrencia400(t.OcorrenciaOriginal.Tipo);
  const std::string cl = oc == "31" ? CompOcorrenciaOutrosDadosToCodigo(t.OcorrenciaOriginal.ComplementoOutrosDados) : " ";
  // Each pair is an instruction code and a number of days, joined to four characters in record 1:
  // protest five days after the due date gives 0605, no protest gives 0000.
  const auto [p1, p2] = prazo(t, t.DataProtesto());
  const auto [n1, n2] = prazo(t, t.DataNegativacao());
  // Decided by the length of the document, 11 digits or fewer being a CPF, and not by the payer's
  // Pessoa as in the 240 segments.
  const std::string pt = Len(fiscal::DocumentoSemMascara(s.CNPJCPF)) <= 11 ? "1" : "2";
  const std::string es = letraEspecie(t.EspecieDoc);
  t.EspecieDoc = es;
  const std::string ac = t.Aceite == TRUDaAceiteTitulo::atSim ? "S" : "N";
  const std::string dt = TipoDescontoToString(t.TipoDesconto);
  // Only A and B are accepted for this field, so an empty or different code is replaced by A, in
  // the title as well as in the record.
  if (t.CodigoMora() != "A" && t.CodigoMora() != "B") t.SetCodigoMora("A");
  const std::string mj = Trim(t.CodigoMora());
  const std::string px = c.PIX.Chave.empty() ? " " : "H";
  const bool carne = ad.TipoImpressao == TRUDaTipoImpressao::tipCarne;
  // Instalment number and total are filled only for a booklet and only when above zero; otherwise
  // both stay blank.
  const std::string parcela = carne && t.Parcela() > 0 ? PadLeft(std::to_string(t.Parcela()), 2, '0') : "  ";
  const std::string parcelas =
      carne && t.TotalParcelas() > 0 ? PadLeft(std::to_string(t.TotalParcelas()), 2, '0') : "  ";
  const std::string banco = t.CarteiraEnvio == TRUDaCarteiraEnvio::tceBanco ? "S" : "N";
  // Both forms must be exactly 22 characters. Type A: 6 + 8 + 1 + 1 + 1 + 1 + 2 + 2; type C: 2 +
  // 13 + 1 + 2 + 2 + 2. In either one the posting flag falls on position 72 and the instalments on
  // 75 to 78.
  const std::string bloco57 = tipoA ? Replicate(' ', 6) + FormatDate(DataHoraRemessa().date, "yyyymmdd") + cl + banco + " " +
                                          emissao + parcela + parcelas
                                    : " B" + Replicate(' ', 13) + banco + "  " + parcela + parcelas;
  // Type A has no separate place for the city, so city and state are appended to the address; type
  // C sends them in the block below.
  std::string endereco = s.Logradouro + "," + s.Numero + "," + s.Bairro;
  if (tipoA) endereco += "," + s.Cidade + "," + s.UF;
  // Sixty characters either way: 5 + 14 + 41 for type A, with the guarantor, and 25 + 2 + 5 + 28
  // for type C, with city and state.
  const std::string bloco335 = tipoA ? "00000" + PadRight(fiscal::DocumentoSemMascara(g.CNPJCPF), 14) + PadRight(semAcentos(s.Avalista()), 41)
                                     : PadRight(semAcentos(s.Cidade), 25) + PadRight(s.UF, 2) + "00000" + Replicate(' ', 28);

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Under type C the acceptance, protest and listing fields are blank and the rebate is zeros even
  // if the title has one. The fine is a percentage with two decimals in four positions, so 2% is
  // sent as 0200.
  r(1, 1, "1", "Identificação")(2, 1, tipo, "Tipo de cobrança")(3, 1, tipoA ? "A" : " ", "Tipo de carteira")
   (4, 1, carne ? "B" : "A", "Tipo de impressão")(5, 1, " ", "Branco")(6, 1, px, "PIX")(7, 10, Replicate(' ', 10), "Brancos")
   (17, 1, "A", "Moeda")(18, 1, dt, "Tipo de desconto")(19, 1, mj, "Tipo de juros")(20, 28, Replicate(' ', 28), "Brancos")
   (48, 9, PadLeft(nn, 9, '0'), "Nosso número")(57, 22, bloco57, "Dados da emissão")(79, 4, "    ", "Brancos")
   (83, 10, cents(ad.ValorDescontoAntDia, 10), "Desconto por antecipação")
   (93, 4, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4), "Multa")(97, 12, Replicate(' ', 12), "Brancos")
   (109, 2, oc, "Ocorrência")(111, 10, sn, "Seu número")(121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (127, 13, cents(t.ValorDocumento(), 13), "Valor")(140, 9, Replicate(' ', 9), "Brancos")(149, 1, es, "Espécie")
   (150, 1, tipoA ? ac : " ", "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 4, tipoA ? p1 + p2 : "    ", "Protesto")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, desde2000(t.DataDesconto), "Data do desconto")(180, 13, cents(t.ValorDesconto, 13), "Desconto")
   (193, 4, tipoA ? n1 + n2 : "    ", "Negativação")
   (197, 22, tipoA ? "000000000" + cents(t.ValorAbatimento, 13) : Replicate('0', 22), "Abatimento")
   (219, 1, pt, "Tipo de pessoa do pagador")(220, 1, tipoA ? "0" : " ", "Zero")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(semAcentos(s.NomeSacado), 40), "Nome do pagador")
   (275, 40, PadRight(semAcentos(endereco), 40), "Endereço")(315, 5, "00000", "Código do pagador")
   (320, 6, "000000", "Zeros")(326, 1, " ", "Branco")(327, 8, PadRight(Digits(s.CEP), 8), "CEP")
   (335, 60, bloco335, "Avalista ou cidade")(395, 6, seq(remessa), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));

  // A write-off sends no messages. Otherwise one record holds four lines of 80, the 320 positions
  // from 22 on; missing lines are blank and a fifth or later message is not sent.
  if (!t.Mensagem.empty() && t.OcorrenciaOriginal.Tipo != TO::toRemessaBaixar) {
    auto linha = [&](std::size_t i) { return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 80); };
    TRegistroCNAB m("mensagens tipo 2", &t);
    m(1, 1, "2", "Identificação")(2, 11, Replicate(' ', 11), "Brancos")(13, 9, PadLeft(nn, 9, '0'), "Nosso número")
     (22, 320, linha(0) + linha(1) + linha(2) + linha(3), "Mensagens")(342, 10, sn, "Seu número")
     (352, 43, Replicate(' ', 43), "Brancos")(395, 6, seq(remessa), "Sequencial");
    remessa.push_back(MaiusculasAcentuadasDoRegistro(m.Texto(400)));
  }
  // At most two records of four lines each. Five lines give a first record numbered 01 to 04 and a
  // second with 05 filled and 06 to 08 blank; lines after the eighth are not sent, and with four
  // or fewer the loop stops after one record.
  for (std::size_t bloco = 0; bloco < 2; ++bloco) {
    if (ad.Informativo.size() <= bloco * 4) break;
    std::string linhas;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t i = bloco * 4 + k;
      // Each line takes 2 + 80 characters, so four of them fill the 328 positions from 20 on. The
      // number is written for blank lines too.
      linhas += IntZero(static_cast<std::int64_t>(i) + 1, 2) +
                PadRight(i < ad.Informativo.size() ? ad.Informativo[i] : std::string(), 80);
    }
    TRegistroCNAB e("informativo 5E", &t);
    e(1, 2, "5E", "Identificação")(3, 5, PadLeft(c.CodigoCedente, 5, '0'), "Código do beneficiário")
     (8, 10, tipoA ? sn : PadLeft(nn, 10, '0'), "Seu número")(18, 1, " ", "Branco")
     (19, 1, bloco == 0 ? tipo : "A", "Tipo")(20, 328, linhas, "Informativos")(348, 47, Replicate(' ', 47), "Brancos")
     (395, 6, seq(remessa), "Sequencial");
    remessa.push_back(MaiusculasAcentuadasDoRegistro(e.Texto(400)));
  }
  // All six guarantor fields are required; if one is blank the record is left out. A type A record
  // 1 still carries the guarantor's document and name.
  if (!Trim(g.NomeAvalista).empty() && !Trim(g.CNPJCPF).empty() && !Trim(g.Logradouro).empty() &&
      !Trim(g.CEP).empty() && !Trim(g.UF).empty() && !Trim(g.Cidade).empty()) {
    TRegistroCNAB a("avalista tipo 6", &t);
    // The title number is aligned right with blanks in front, here and in record 7, whereas record
    // 8 aligns it left.
    a(1, 1, "6", "Identificação")(2, 15, PadLeft(nn, 15), "Nosso número")(17, 10, sn, "Seu número")
     (27, 5, "00000", "Código do avalista")(32, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")
     (46, 41, PadRight(semAcentos(g.NomeAvalista), 41), "Nome do avalista")
     (87, 45, PadRight(semAcentos(g.Logradouro + "," + g.Numero + "," + g.Bairro + "," + g.Complemento), 45), "Endereço")
     (132, 20, PadRight(semAcentos(g.Cidade), 20), "Cidade")(152, 8, PadRight(g.CEP, 8), "CEP")
     (160, 2, PadRight(g.UF, 2), "UF")(162, 233, Replicate(' ', 233), "Brancos")(395, 6, seq(remessa), "Sequencial");
    remessa.push_back(MaiusculasAcentuadasDoRegistro(a.Texto(400)));
  }
  // Needs both a positive amount and a date. The date also passes through desde2000, so one before
  // 2000 still produces the record, with zeros in its place.
  if (ad.ValorDesconto2.isPositive() && DaySerial(ad.DataDesconto2) > 0) {
    TRegistroCNAB d("desconto tipo 7", &t);
    d(1, 1, "7", "Identificação")(2, 15, PadLeft(nn, 15), "Nosso número")(17, 10, sn, "Seu número")
     (27, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
     (41, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")
     (55, 6, desde2000(ad.DataDesconto2), "Data do desconto 2")(61, 13, cents(ad.ValorDesconto2, 13), "Desconto 2")
     (74, 6, "000000", "Zeros")(80, 13, Replicate('0', 13), "Zeros")(93, 302, Replicate(' ', 302), "Brancos")
     (395, 6, seq(remessa), "Sequencial");
    remessa.push_back(MaiusculasAcentuadasDoRegistro(d.Texto(400)));
  }
  // The same test puts H in position 6 of record 1, so the flag and this record appear together.
  // The record carries the title's TXID, aligned right in 35 positions, and not the key.
  if (!c.PIX.Chave.empty()) {
    TRegistroCNAB p("PIX tipo 8", &t);
    p(1, 1, "8", "Identificação")(2, 15, PadRight(nn, 15), "Nosso número")(17, 1, " ", "Branco")(18, 1, "H", "Tipo")
     (19, 12, Replicate(' ', 12), "Brancos")(31, 10, sn, "Seu número")(41, 35, PadLeft(t.QrCode().txId, 35), "TXID")
     (76, 319, Replicate(' ', 319), "Brancos")(395, 6, seq(remessa), "Sequencial");
    remessa.push_back(MaiusculasAcentuadasDoRegistro(p.Texto(400)));
  }
}

// Must come after the last title: seq then counts the trailer itself, so its number equals the
// total of records in the file.
void TRUDaBancoSicredi::GerarRegistroTrailler400(TStringList& remessa) {
  TRegistroCNAB r("trailer", nullptr);
  r(1, 5, "91748", "Identificação")(6, 5, PadLeft(Cedente().CodigoCedente, 5, '0'), "Código do beneficiário")
   (11, 384, Replicate(' ', 384), "Brancos")(395, 6, seq(remessa), "Sequencial");
  remessa.push_back(r.Texto(400));
}

// The titles' nosso número is read in 9 positions; the layout's 5 are back after the
// reading, also when the file is refused.
void TRUDaBancoSicredi::LerRetorno400(const TArquivoRetorno& retorno) {
  // Writes the constant 5, not the value found on entry, both on return and while an exception
  // unwinds.
  struct Restaurar {
    TRUDaBancoClass& banco;
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 5; }
  } restaurar{*this};
  // Set once the guard above exists, so a failure in the reading cannot leave the 9 behind. The
  // 240 reading sets it in its header method instead.
  TamanhoMaximoNossoNum = 9;
  TRUDaBancoClass::LerRetorno400(retorno);
}

// Needs at least one line in the file. The bank check comes before any change, but file number and
// date are already stored when the assignor's code is refused.
void TRUDaBancoSicredi::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  std::string documento = Trim(Col(h, 32, 14));
  const std::string codigo = Trim(Col(h, 27, 5));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 111, 7), 0));
  // The file has year, month, day, and the parser wants day first: 20240305 is rearranged to
  // 05032024.
  b.DataArquivo = ParseDDMMYYYY(Col(h, 101, 2) + Col(h, 99, 2) + Col(h, 95, 4));
  // Compared as text, so leading zeros count: 00123 in the file does not match a configured 123.
  // The check is skipped when the assignor is to be taken from the file.
  if (!b.LeCedenteRetorno && codigo != Digits(c.CodigoCedente))
    throw ERUDaBoletoException("Agencia\\Conta do arquivo inválido");
  // The configured assignor is replaced only when the component reads it from the file.
  if (b.LeCedenteRetorno) {
    // This header supplies only code and document, so name, agency and account are emptied in this
    // block; values of the former assignor would otherwise remain beside the new code.
    c.Nome.clear();
    c.TipoInscricao = TRUDaPessoaCedente::pJuridica;
    if (Copy(documento, 1, 10) != "0000000000") {
      try {
        c.SetCNPJCPF(documento);
      } catch (const ERUDaBoletoException&) {
        // Second attempt, as a CPF: the last 11 of the 14 positions, so 00011122233344 becomes
        // 11122233344. The kind of person is changed before the document is set again, and stays
        // changed if this attempt fails too.
        documento = Copy(documento, 4, 11);
        c.TipoInscricao = TRUDaPessoaCedente::pFisica;
        try {
          c.SetCNPJCPF(documento);
        } catch (const ERUDaBoletoException&) {
          // a document that is neither a CNPJ nor a CPF leaves the assignor's as it was
        }
      }
    }
    c.CodigoCedente = codigo;
    c.SetAgencia("");
    c.AgenciaDigito.clear();
    c.SetConta("");
    c.ContaDigito.clear();
  }
}

// Record 8 carries the PIX data of the title before it.
void TRUDaBancoSicredi::LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view l) {
  // Other record types are ignored, and so is a record 8 that has no title to belong to. The
  // positions are those of the return: the TXID is at 21 here and at 41 in the record 8 that is
  // sent.
  if (tipo != '8' || t == nullptr) return;
  t->QrCode().emv = Col(l, 135, 256);
  t->QrCode().txId = Col(l, 21, 35);
  t->QrCode().url = Col(l, 57, 77);
}

void TRUDaBancoSicredi::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  // Read first because the portfolio decides how the rest is taken. With 1 or A the title number
  // has 15 positions, due date, kind and expenses are read, and up to five reasons follow;
  // otherwise the number has 9 positions and one reason is read.
  t.SetCarteira(Col(l, 14, 1));
  int motivos = 1;
  if (t.Carteira() == "1" || t.Carteira() == "A") {
    t.SetNossoNumero(Col(l, 48, 15));
    t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
    static const char* const kEspecie[][2] = {{"K", "OS"}, {"A", "DMI"}, {"B", "DR"}, {"C", "NP"},  {"D", "NR"},
                                              {"E", "NS"}, {"G", "RC"},  {"H", "LC"}, {"I", "ND"},  {"J", "DSI"}};
    // Back from the layout's letter to the kind's code. A blank gives OS; a letter outside the
    // table leaves the title's kind as it was.
    const std::string e = Trim(Col(l, 175, 1));
    if (e.empty()) t.EspecieDoc = "OS";
    for (const auto& p : kEspecie)
      if (e == p[0]) t.EspecieDoc = p[1];
    t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
    t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
    motivos = 5;
  } else {
    t.SetNossoNumero(Col(l, 48, 9));
  }
  t.SeuNumero = Col(l, 117, 10);
  t.NumeroDocumento = t.SeuNumero;
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  // Zeros or blanks leave the title's credit date untouched. The file has the year first, so
  // 20240310 is rearranged to 10032024.
  if (StrToIntDef(Col(l, 329, 8), 0) != 0)
    t.DataCredito = ParseDDMMYYYY(Col(l, 335, 2) + Col(l, 333, 2) + Col(l, 329, 4));
  const int ocorrencia = static_cast<int>(StrToIntDef(Col(l, 109, 2), 0));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // Occurrence 19 has its answer in position 295 instead of the reason codes, hence the early
  // return. Any character other than A is stored as it came and described as rejected.
  if (ocorrencia == 19) {
    const std::string aceite = Col(l, 295, 1);
    t.MotivoRejeicaoComando.push_back(aceite == "A" ? "A" : aceite);
    t.DescricaoMotivoRejeicaoComando.push_back(aceite == "A" ? "A - Aceito" : "D - Desprezado");
    return;
  }
  // Two-character codes from position 319 on, the fifth at 327. The first is recorded even when it
  // is 00 or blank, so the lists get at least one entry; later ones are skipped in that case.
  for (int k = 0; k < motivos; ++k) {
    const std::string m = Col(l, 319 + 2 * static_cast<std::size_t>(k), 2);
    if (k > 0 && (m == "00" || Trim(m).empty())) continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, m));
  }
}

}  // namespace boleto
