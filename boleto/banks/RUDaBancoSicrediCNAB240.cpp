// Sicredi CNAB 240 headers, segments P, Q, R, Y, trailers and return reading.
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoSicredi.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Rounds to two decimals, a half cent going to the even neighbour, and writes the amount as whole
// cents without a separator in the 15 positions the CNAB 240 money fields share: 1234.56 gives
// 000000000123456.
std::string cents(rtl::Decimal v) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), 15); }

// Turns text into one byte per character, so that a later PadRight fills the width the layout
// counts. RemoveAccents handles the letters first; the loop then replaces whatever is still
// outside printable ASCII, control characters included, with blanks.
std::string semAcentos(const std::string& s) {
  const std::string t = RemoveAccents(s);
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    // A byte from 0x80 up opens a multi-byte UTF-8 character. Its continuation bytes (10xxxxxx)
    // are swallowed with it, so a three-byte sign becomes one blank and not three, and the text
    // after it keeps its column.
    if (c >= 0x80) {
      while (i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) ++i;
      r += ' ';
    } else {
      r += (c >= 32 && c <= 126) ? static_cast<char>(c) : ' ';
    }
  }
  return r;
}

// Movement code for segments P, Q and R. A type without a case of its own is sent as 01, so a new
// kind of instruction needs a line here or it goes out under that code.
std::string movimento240(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaConcederDesconto: return "07";
    case TO::toRemessaCancelarDesconto: return "08";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaCancelarInstrucaoProtesto: return "11";
    case TO::toRemessaAlterarJurosMora: return "12";
    case TO::toRemessaDispensarJuros: return "13";
    case TO::toRemessaAlterarDesconto: return "16";
    case TO::toRemessaNaoConcederDesconto: return "17";
    case TO::toRemessaOutrasOcorrencias: return "31";
    case TO::toRemessaNegativacaoSerasa: return "45";
    case TO::toRemessaExcluirNegativacaoSerasa: return "75";
    case TO::toRemessaExcluirNegativacaoSerasaBaixar: return "76";
    default: return "01";
  }
}

// The match is exact and case-sensitive; an empty or unlisted kind gives 99. The CNAB 400 records
// use letters from a table of their own, so a kind added here has to be considered there too.
std::string especie240(const std::string& e) {
  static const char* const k[][2] = {{"DMI", "03"}, {"DSI", "05"}, {"DR", "06"}, {"LC", "07"}, {"NP", "12"},
                                     {"NPR", "13"}, {"NS", "16"},  {"RC", "17"}, {"ND", "19"}, {"BP", "32"}};
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return "99";
}

std::string tipoInscricao(TRUDaPessoaCedente p) {
  return p == TRUDaPessoaCedente::pFisica ? "1" : p == TRUDaPessoaCedente::pJuridica ? "2" : "9";
}

}  // namespace

// Returns the file header and the lot header as one string joined by CRLF.
// GerarRegistroTrailler240 takes one list entry off for the headers, so the two lines have to stay
// a single entry.
std::string TRUDaBancoSicredi::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string it = tipoInscricao(c.TipoInscricao);
  TRegistroCNAB a("header de arquivo", nullptr);
  // Each call gives start, length, value and label, and each start is the previous start plus its
  // length: 19 + 14 = 33, and the last field, 172 + 69, ends at 240. Changing one length means
  // moving every field after it.
  a(1, 8, "74800000", "Controle")(9, 9, Replicate(' ', 9), "Brancos")(18, 1, it, "Tipo de inscrição")
   (19, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(33, 20, Replicate(' ', 20), "Convênio")
   (53, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(58, 1, " ", "Branco")
   (59, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(71, 1, PadRight(c.ContaDigito, 1, '0'), "Dígito da conta")
   (72, 1, PadRight(c.DigitoVerificadorAgenciaConta, 1), "Dígito agência/conta")(73, 30, PadRight(c.Nome, 30), "Nome")
   (103, 30, PadRight("SICREDI", 30), "Nome do banco")(133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")
   (144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data de geração")(152, 6, FormatDateTime(agora, "hhnnss"), "Hora")
   (158, 6, IntZero(numeroRemessa, 6), "Número da remessa")(164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão")
   (167, 5, "01600", "Densidade")(172, 69, Replicate(' ', 69), "Brancos");
  TRegistroCNAB l("header de lote", nullptr);
  // The document takes 15 positions here against 14 in the file header, so agency, account and
  // name sit one column further right: the account starts at 60 and not at 59.
  l(1, 3, "748", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, IntZero(LayoutVersaoLote, 3), "Versão")(17, 1, " ", "Branco")
   (18, 1, it, "Tipo de inscrição")(19, 15, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0'), "CNPJ/CPF")
   (34, 20, Replicate(' ', 20), "Convênio")(54, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(59, 1, " ", "Branco")
   (60, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(72, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
   (73, 1, PadRight(c.DigitoVerificadorAgenciaConta, 1), "Dígito agência/conta")(74, 30, PadRight(c.Nome, 30), "Nome")
   (104, 80, Replicate(' ', 80), "Mensagens")(184, 8, IntZero(numeroRemessa, 8), "Número da remessa")
   (192, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")(200, 8, "00000000", "Data do crédito")
   (208, 33, Replicate(' ', 33), "Brancos");
  ZerarContadoresRemessa();
  return MaiusculasAcentuadasDoRegistro(a.Texto(240) + "\r\n" + l.Texto(240));
}

// Builds segments P, Q and R for one title, plus Y when the assignor has a PIX key, and returns
// them as one CRLF-joined string. The trailer counts each title as one list entry, so the segments
// must not be added to the list separately.
std::string TRUDaBancoSicredi::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // Records per title, which the trailer multiplies by the number of titles. The product holds
  // because the choice depends on the assignor's key, which the titles share, and not on the title
  // itself.
  QtdRegsCobranca = c.PIX.Chave.empty() ? 3 : 4;
  const std::string oc = movimento240(t.OcorrenciaOriginal.Tipo);
  // The starting pair, 3 and 00, stands when neither date below qualifies. Protest is tested first
  // and wins when both dates are set. With a due date of 10 March and protest on 15 March the pair
  // becomes 1 and 05.
  std::string pc = "3", pd = "00";
  if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento()) {
    pc = "1";
    pd = PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataProtesto())), 2, '0');
  } else if (DaySerial(t.DataNegativacao()) > 0 && t.DataNegativacao() >= t.Vencimento().addDays(3)) {
    pc = "8";
    pd = PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataNegativacao())), 2, '0');
  }
  // The two movements that remove a negative listing replace the code whatever the dates gave; the
  // number of days in pd stays as computed above.
  if (oc == "75" || oc == "76") pc = "9";
  // The fallbacks differ: a payer who is neither a natural nor a legal person is sent as 9, a
  // guarantor as 0.
  const std::string pt = s.Pessoa == TRUDaPessoa::pFisica ? "1" : s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "9";
  const std::string gt = g.Pessoa == TRUDaPessoa::pFisica ? "1" : g.Pessoa == TRUDaPessoa::pJuridica ? "2" : "0";
  std::string em;
  // Two one-digit fields written as one value: the first digit goes to position 61 and the second
  // to position 62 of segment P.
  switch (c.ResponEmissao) {
    case TRUDaResponEmissao::tbCliEmite: em = "22"; break;
    case TRUDaResponEmissao::tbBancoEmite: em = "11"; break;
    case TRUDaResponEmissao::tbBancoReemite: em = "41"; break;
    case TRUDaResponEmissao::tbBancoNaoReemite: em = "52"; break;
    default: em = "11"; break;  // a title the bank prints beforehand is issued by the bank
  }
  const std::string endereco = PadRight(Trim(s.Logradouro + (s.Numero.empty() ? "" : ", " + s.Numero)), 40);
  // Padded to eight digits first so that the split in segment Q works by position: 1234567 becomes
  // 01234567, sent as 01234 and 567.
  const std::string cep = PadLeft(Digits(s.CEP), 8, '0');
  // Writes positions 1 to 17, which the segments have in common. Every call advances
  // fpSequencialLote, so it must run once per segment and in the order the segments are sent; the
  // number continues from title to title within the lot.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento, const std::string& movimento) {
    r(1, 3, "748", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(++fpSequencialLote, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, movimento, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P", oc);
  // The bank's number for the title is reduced to digits and filled with zeros on the right,
  // unlike the account, which is filled on the left. The protest or listing pair worked out above
  // goes to positions 221 to 223.
  p(18, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(23, 1, " ", "Branco")
   (24, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(36, 1, PadRight(Copy(c.ContaDigito, 1, 1), 1, '0'), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 20, PadRight(Digits(MontarCampoNossoNumero(t)), 20, '0'), "Nosso número")
   (58, 1, "1", "Carteira")(59, 1, "1", "Cadastramento")(60, 1, CodigoTipoDocumento(), "Tipo de documento")
   (61, 2, em, "Emissão e distribuição")(63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento()), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, " ", "Branco")(107, 2, especie240(t.EspecieDoc), "Espécie")
   (109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(118, 1, CodigoJurosMora(t), "Código de juros")
   (119, 8, DataOuZeros(t.DataMoraJuros, "ddmmyyyy"), "Data de juros")(127, 15, cents(t.ValorMoraJuros), "Juros")
   (142, 1, TipoDescontoToString(t.TipoDesconto), "Código de desconto")
   (143, 8, DefineDataDesconto(t, "ddmmyyyy"), "Data do desconto")(151, 15, cents(t.ValorDesconto), "Desconto")
   (166, 15, cents(t.ValorIOF), "IOF")(181, 15, cents(t.ValorAbatimento), "Abatimento")
   (196, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(221, 1, pc, "Código de protesto")(222, 2, pd, "Prazo")
   (224, 1, "1", "Código de baixa")(225, 3, "000", "Prazo de baixa")(228, 2, "09", "Moeda")
   (230, 10, Replicate('0', 10), "Contrato")(240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q", oc);
  // Payer in positions 18 to 153, guarantor from 154 to 209. Documents are right-aligned in 15
  // positions with zeros in front, so an 11-digit CPF gets four zeros and a 14-digit CNPJ one.
  q(18, 1, pt, "Tipo de inscrição do pagador")(19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(semAcentos(s.NomeSacado), 40), "Nome")(74, 40, endereco, "Endereço")
   (114, 15, PadRight(semAcentos(s.Bairro), 15), "Bairro")(129, 5, Copy(cep, 1, 5), "CEP")(134, 3, Right(cep, 3), "Sufixo")
   (137, 15, PadRight(semAcentos(s.Cidade), 15), "Cidade")(152, 2, PadLeft(s.UF, 2), "UF")
   (154, 1, gt, "Tipo do avalista")(155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(semAcentos(g.NomeAvalista), 40), "Nome do avalista")(210, 3, "000", "Banco correspondente")
   (213, 28, Replicate(' ', 28), "Brancos");

  TRegistroCNAB r("segmento R", &t);
  inicio(r, "R", oc);
  // The second and third discounts send their dates only with a positive amount; otherwise the
  // date is zeros even if the title has one. The fine is always sent with code 2 and as a
  // percentage with two decimals, so 2% becomes 200 after the leading zeros.
  r(18, 1, TipoDescontoToString(ad.TipoDesconto2), "Desconto 2")
   (19, 8, ad.ValorDesconto2.isPositive() ? DataOuZeros(ad.DataDesconto2, "ddmmyyyy") : "00000000", "Data do desconto 2")
   (27, 15, cents(ad.ValorDesconto2), "Desconto 2")(42, 1, TipoDescontoToString(ad.TipoDesconto3), "Desconto 3")
   (43, 8, ad.ValorDesconto3.isPositive() ? DataOuZeros(ad.DataDesconto3, "ddmmyyyy") : "00000000", "Data do desconto 3")
   (51, 15, cents(ad.ValorDesconto3), "Desconto 3")(66, 1, "2", "Código da multa")
   (67, 8, DataOuZeros(t.DataMulta, "ddmmyyyy"), "Data da multa")
   (75, 15, t.PercentualMulta.isPositive() ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 110, Replicate(' ', 110), "Brancos")(200, 8, "00000000", "Zeros")(208, 3, "000", "Banco")
   (211, 5, "00000", "Agência")(216, 1, "0", "Dígito")(217, 12, Replicate('0', 12), "Conta")(229, 2, "  ", "Brancos")
   (231, 1, "0", "Aviso")(232, 9, Replicate(' ', 9), "Brancos");
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
  if (c.PIX.Chave.empty()) return MaiusculasAcentuadasDoRegistro(texto);

  TRegistroCNAB y("segmento Y", &t);
  // Segment Y carries movement 01 whatever movement the other three segments have. It still takes
  // the next number of the lot, which is why QtdRegsCobranca counts it.
  inicio(y, "Y", "01");
  // The key at 82 and the TXID at 159 have the same positions and lengths that
  // LerSegmentoRetorno240 reads from a returned segment Y; the two layouts have to change
  // together.
  y(18, 2, "04", "Identificação")(20, 62, Replicate(' ', 62), "Brancos")(82, 77, PadRight(c.PIX.Chave, 77), "Chave PIX")
   (159, 35, PadRight(t.QrCode().txId, 35), "TXID")(194, 47, Replicate(' ', 47), "Brancos");
  return texto + "\r\n" + y.Texto(240);
}

std::string TRUDaBancoSicredi::GerarRegistroTrailler240(TStringList& remessa) {
  // Entries are the headers plus one per title, so this must run before a trailer is added to the
  // list. Three titles without PIX make 4 entries: 3 * 3 + 2 = 11 records in the lot, counting its
  // header and trailer, and 13 in the file. With PIX the figures are 14 and 16.
  const std::int64_t titulos = static_cast<std::int64_t>(remessa.size()) - 1;
  TRegistroCNAB l("trailer de lote", nullptr);
  l(1, 3, "748", "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(titulos * QtdRegsCobranca + 2, 6), "Registros do lote")(24, 92, Replicate('0', 92), "Totais")
   (116, 8, Replicate(' ', 8), "Brancos")(124, 117, Replicate(' ', 117), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 3, "748", "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(titulos * QtdRegsCobranca + 4, 6), "Registros")(30, 6, "000000", "Contas")
   (36, 205, Replicate(' ', 205), "Brancos");
  ZerarContadoresRemessa();
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// The titles' nosso número is read in 9 positions; the layout's 5 are back after the
// reading, also when the file is refused.
void TRUDaBancoSicredi::LerRetorno240(const TArquivoRetorno& retorno) {
  // The destructor runs on a normal return and while an exception unwinds. It writes the constant
  // 5, not the value found on entry. The 9 itself is set at the end of LerHeaderRetorno240.
  struct Restaurar {
    TRUDaBancoClass& banco;
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 5; }
  } restaurar{*this};
  TRUDaBancoClass::LerRetorno240(retorno);
}

// Needs at least one line in the file. The bank code is checked before anything is changed; file
// number and dates are stored next, and the assignor is touched only after ValidarDadosRetorno has
// returned.
void TRUDaBancoSicredi::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  // The default of -1 makes a blank or non-numeric bank code fail the comparison like the code of
  // another bank.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero)
    throw ERUDaBoletoException("\"" + b.NomeArqRetorno + "\" não é um arquivo de retorno do(a) " + UpperCase(Nome));
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 73, 30));
  // The field occupies positions 19 to 32. A CPF sits in its last 11 positions, from 22 on, and
  // the configured assignor's kind decides which reading applies.
  const std::string documento = c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? Col(h, 19, 14) : Col(h, 22, 11);
  const std::string codigo = Col(h, 33, 5);
  const std::string agencia = Col(h, 54, 4);
  const std::string digitoAgencia = Col(h, 58, 1);
  const std::string conta = Col(h, 59, 12);
  const std::string digitoConta = Col(h, 71, 1);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  // A file with a single line gives an empty view here instead of an access past the end. A day of
  // 00 or blanks means no credit date, and DataCreditoLanc keeps its value.
  const std::string_view l2 = retorno.size() > 1 ? retorno[1] : std::string_view();
  if (Col(l2, 200, 2) != "00" && !Trim(Col(l2, 200, 2)).empty()) b.DataCreditoLanc = ParseDDMMYYYY(Col(l2, 200, 8));
  // Has to come before the block below: after it the assignor may already hold the values just
  // read from this same file.
  ValidarDadosRetorno(agencia, codigo, "", true);
  // Only a return the component is told to read the assignor from replaces it.
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    // A document that begins with ten zeros counts as not filled in, and the assignor keeps its
    // own.
    if (Copy(documento, 1, 10) != "0000000000") {
      try {
        c.SetCNPJCPF(documento);
      } catch (const ERUDaBoletoException&) {
        // an invalid document in the file leaves the assignor's as it was
      }
    }
    c.CodigoCedente = codigo;
    c.SetAgencia(agencia);
    c.AgenciaDigito = digitoAgencia;
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
    c.TipoInscricao = TRUDaPessoaCedente::pJuridica;
  }
  // Reached only when the header has been accepted. The wider limit is for the titles read
  // afterwards, and LerRetorno240 puts 5 back.
  TamanhoMaximoNossoNum = 9;
}

void TRUDaBancoSicredi::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  const std::string pessoa = Col(l, 133, 1);
  // The document field ends at position 148 in all three cases; only the start moves: 138 for the
  // 11 digits of a CPF, 135 for the 14 of a CNPJ, 134 for the whole field. This drops the zeros in
  // front.
  if (pessoa == "1") {
    t.Sacado().Pessoa = TRUDaPessoa::pFisica;
    t.Sacado().CNPJCPF = Col(l, 138, 11);
  } else if (pessoa == "2") {
    t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
    t.Sacado().CNPJCPF = Col(l, 135, 14);
  } else {
    t.Sacado().Pessoa = TRUDaPessoa::pOutras;
    t.Sacado().CNPJCPF = Col(l, 134, 15);
  }
  t.Sacado().NomeSacado = Trim(Col(l, 149, 40));
  t.NumeroDocumento = Trim(Col(l, 59, 15));
  t.SeuNumero = Trim(Col(l, 106, 25));
  t.SetCarteira(Col(l, 58, 1));
  // The full reading takes positions 38 to 46; the other leaves out the last of them.
  t.SetNossoNumero(RUDaBoleto().LerNossoNumeroCompleto ? Trim(Col(l, 38, 9)) : Trim(Col(l, 38, 8)));
  t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // Must be set before the loop below, because the description of a reason depends on the
  // occurrence as well as on the code.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Five two-character codes at 214, 216, 218, 220 and 222. Blank ones are skipped, 00 is kept.
  // Code and description are added together, so the same index in both lists refers to the same
  // reason.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string m = Col(l, pos, 2);
    if (Trim(m).empty()) continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, m));
  }
}

// Segment U: the amounts and dates; segment Y: the title's PIX code.
void TRUDaBancoSicredi::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  if (segmento == "U") {
    t.ValorMoraJuros = ValorCentavos(l, 18, 15);
    t.ValorDesconto = ValorCentavos(l, 33, 15);
    t.ValorAbatimento = ValorCentavos(l, 48, 15);
    t.ValorIOF = ValorCentavos(l, 63, 15);
    t.ValorPago = ValorCentavos(l, 78, 15);
    t.ValorRecebido = ValorCentavos(l, 93, 15);
    t.ValorOutrasDespesas = ValorCentavos(l, 108, 15);
    t.ValorOutrosCreditos = ValorCentavos(l, 123, 15);
    t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    // Only the day is tested: when it is blank the credit date falls back to the occurrence date,
    // which therefore has to be read first.
    t.DataCredito = Trim(Col(l, 146, 2)).empty() ? t.DataOcorrencia : ParseDDMMYYYY(Col(l, 146, 8));
  } else if (segmento == "Y" && !Trim(Col(l, 82, 77)).empty()) {
    t.QrCode().PIXQRCodeDinamico(Trim(Col(l, 82, 77)), Trim(Col(l, 159, 35)), t);
  }
}

}  // namespace boleto
