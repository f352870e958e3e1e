// Banestes CNAB 240 headers, segments P, Q, R, S, trailers with per-wallet totals and
// return reading.
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoBanestes.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TD = TRUDaTipoDesconto;

// Amounts are written without a decimal point, rounded half to even at two places: 150.25 in 15
// positions becomes 000000000015025.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// An index past the end of the message list yields 40 blanks, so the segments can ask for fixed
// message numbers whatever the title holds.
std::string mensagem(const TRUDaTitulo& t, std::size_t i) {
  return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 40);
}
// Replaces a date that cannot be read with the caller's fallback, so a blank or zeroed date in the
// return does not leave a null date in the title.
rtl::Date data8(const std::string& s, const rtl::Date& seInvalida) {
  const rtl::Date d = ParseDDMMYYYY(s);
  return d.isNull() ? seInvalida : d;
}

}  // namespace

// Returns the file header and the batch header as one text, two 240-character records joined by a
// line break. It also starts the running totals, so it has to be called before the first title's
// segments are generated.
std::string TRUDaBancoBanestes::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string tipo = c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "2" : "1";
  const std::string numero = std::to_string(numeroRemessa);
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 8, "02100000", "Controle")(9, 9, Replicate(' ', 9), "Brancos")(18, 1, tipo, "Tipo de inscrição")
   (19, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(33, 20, Replicate(' ', 20), "Convênio")
   (53, 5, "00000", "Agência")(58, 1, " ", "Branco")(59, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")
   (71, 2, "00", "Dígitos")(73, 30, PadRight(c.Nome, 30), "Nome")(103, 30, PadRight("BANESTES", 30), "Banco")
   (133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")(144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora")(158, 6, PadLeft(Digits(numero), 6, '0'), "Número da remessa")
   (164, 3, "040", "Versão")(167, 5, "00000", "Densidade")(172, 7, "REMESSA", "Uso do banco")
   (179, 62, Replicate(' ', 62), "Brancos");
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, "021", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, "040", "Versão")(17, 1, " ", "Branco")
   (18, 1, tipo, "Tipo de inscrição")(19, 15, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0'), "CNPJ/CPF")
   (34, 20, Replicate(' ', 20), "Convênio")(54, 5, "00000", "Agência")(59, 1, " ", "Branco")
   (60, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(72, 1, "0", "Dígito")(73, 1, " ", "Branco")
   (74, 30, PadRight(c.Nome, 30), "Nome")(104, 80, Replicate(' ', 80), "Mensagens")
   (184, 8, PadLeft(Digits(numero), 8, '0'), "Número da remessa")(192, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")
   (200, 8, "00000000", "Data do crédito")(208, 33, Replicate(' ', 33), "Brancos");
  // Clearing here makes the first segment of the batch number 1 and keeps the totals of an earlier
  // remittance out of this trailer.
  ZerarContadoresRemessa();
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Turns one title into segments P, Q, R and S, in that order, and adds it to the counters that
// GerarRegistroTrailler240 writes. Calling it twice for the same title counts the title twice and
// uses up four more sequence numbers.
std::string TRUDaBancoBanestes::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // The discounted wallet is matched as the exact text "01", while the pledged one accepts "13" or
  // any spelling of the number 3, such as "03". Whatever is left counts as simple, so each title
  // lands in exactly one pair of count and total.
  if (t.Carteira() == "01") {
    ++fQuantidadeDesconto;
    fTotalCobrancaDesconto = fTotalCobrancaDesconto + t.ValorDocumento();
  } else if (t.Carteira() == "13" || StrToIntDef(t.Carteira(), -1) == 3) {
    ++fQuantidadeCaucionada;
    fTotalCobrancaCaucionada = fTotalCobrancaCaucionada + t.ValorDocumento();
  } else {
    ++fQuantidadeSimples;
    fTotalCobrancaSimples = fTotalCobrancaSimples + t.ValorDocumento();
  }
  const std::string oc = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  const auto carteira = StrToIntDef(t.Carteira(), -1);
  // The record has a single position for the wallet, so 1 and 11 are both sent as "1" and 13 is
  // sent as "3". Other wallets go through as stored, fitted to one character.
  const std::string ct = PadRight(carteira == 1 || carteira == 11 ? "1" : carteira == 13 ? "3" : t.Carteira(), 1);
  const std::string em = c.ResponEmissao == TRUDaResponEmissao::tbCliEmite     ? "2"
                         : c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite ? "1"
                                                                               : "4";
  const std::string di = t.CarteiraEnvio == TRUDaCarteiraEnvio::tceCedente ? "2" : "1";
  // The code sent is the position in this table counted from one, so the order matters: "DM" at
  // index 1 becomes "02". LerRetorno240 holds the same list for the way back, and the two must
  // stay in step.
  static const char* const kEspecies[] = {"CH", "DM",  "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP",
                                          "NPR", "TM", "TS", "NS", "RC",  "FAT", "ND", "AP", "ME",  "PC", "NF", "DD"};
  // A document type that is not in the table keeps "99".
  std::string es = "99";
  for (std::size_t i = 0; i < std::size(kEspecies); ++i)
    if (t.EspecieDoc == kEspecies[i]) es = IntZero(static_cast<std::int64_t>(i) + 1, 2);
  // Stays "0" for a negativation code that has no case below.
  std::string nc = "0";
  switch (ad.CodigoNegativacao) {
    case TRUDaCodigoNegativacao::cnProtestarCorrido: nc = "1"; break;
    case TRUDaCodigoNegativacao::cnProtestarUteis: nc = "2"; break;
    case TRUDaCodigoNegativacao::cnNaoProtestar: nc = "3"; break;
    case TRUDaCodigoNegativacao::cnCancelamento: nc = "9"; break;
    default: break;
  }
  // A write-off term is sent only when the write-off date is filled in and falls after the due
  // date. A title due on 10 March with write-off on 9 April gets code "1" and "030"; otherwise the
  // record carries "2" and "000".
  const bool baixa = DaySerial(t.DataBaixa) > 0 && t.DataBaixa > t.Vencimento();
  const std::string gt = g.Pessoa == TRUDaPessoa::pFisica ? "1" : g.Pessoa == TRUDaPessoa::pJuridica ? "2" : "0";
  // For these two discount types the date field is filled with zeros, even if the title still
  // holds a discount date.
  auto semDesconto = [](TD d) { return d == TD::tdNaoConcederDesconto || d == TD::tdCancelamentoDesconto; };
  // Writes the first 17 positions that the four segments have in common. Each call consumes one
  // sequence number, so it must run once per segment and in the order the segments are returned:
  // the first title takes 1 to 4, the second 5 to 8.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 8, "02100013", "Controle")(9, 5, IntZero(++fSequencialRegistro, 5), "Sequencial")
     (14, 1, segmento, "Segmento")(15, 1, " ", "Branco")(16, 2, oc, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // The nosso número field at 38 joins the eight digits with the two check digits to fill its ten
  // positions. Interest code "3" forces the interest date to zeros whatever the title holds.
  p(18, 5, "00000", "Agência")(23, 1, " ", "Branco")(24, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")
   (36, 1, "0", "Dígito")(37, 1, " ", "Branco")
   (38, 10, PadLeft(t.NossoNumero() + CalcularDigitoVerificador(t), 10, '0'), "Nosso número")
   (48, 10, Replicate(' ', 10), "Brancos")(58, 1, ct, "Carteira")(59, 1, "1", "Cadastramento")(60, 1, " ", "Branco")
   (61, 1, em, "Emissão")(62, 1, di, "Distribuição")(63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, "0", "Dígito")(107, 2, es, "Espécie")
   (109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(118, 1, PadRight(t.CodigoMora(), 1), "Juros")
   (119, 8, t.CodigoMora() == "3" ? "00000000" : DataOuZeros(t.DataMoraJuros, "ddmmyyyy"), "Data de juros")
   (127, 15, cents(t.ValorMoraJuros, 15), "Juros")(142, 1, TipoDescontoToString(t.TipoDesconto), "Desconto")
   (143, 8, semDesconto(t.TipoDesconto) ? "00000000" : DataOuZeros(t.DataDesconto, "ddmmyyyy"), "Data do desconto")
   (151, 15, cents(t.ValorDesconto, 15), "Desconto")(166, 15, cents(t.ValorIOF, 15), "IOF")
   (181, 15, cents(t.ValorAbatimento, 15), "Abatimento")(196, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (221, 1, nc, "Protesto")(222, 2, PadLeft(std::to_string(t.DiasDeProtesto()), 2, '0'), "Prazo de protesto")
   (224, 1, baixa ? "1" : "2", "Baixa")
   (225, 3, baixa ? PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataBaixa)), 3, '0') : "000", "Prazo de baixa")
   (228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Contrato")(240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  // Payer and guarantor share this segment. The guarantor's type is "0" when it is neither a
  // natural nor a legal person, and its document is still padded with zeros to 15 positions.
  q(18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo de inscrição")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF")(34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro, 40), "Endereço")(114, 15, PadRight(s.Bairro, 15), "Bairro")
   // The postal code as digits: a stored hyphen would cut its last digit.
   (129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")(137, 15, PadRight(s.Cidade, 15), "Cidade")
   (152, 2, PadRight(s.UF, 2), "UF")(154, 1, gt, "Tipo do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 3, "000", "Banco correspondente")
   (213, 6, Replicate(' ', 6), "Brancos")(219, 4, "0000", "Zeros")(223, 18, Replicate(' ', 18), "Brancos");

  TRegistroCNAB r("segmento R", &t);
  inicio(r, "R");
  // Carries the second discount, the fine and the first two messages. The fine percentage is
  // written with two implied decimals, so 2% becomes 200 after the leading zeros.
  r(18, 1, TipoDescontoToString(ad.TipoDesconto2), "Desconto 2")
   (19, 8, semDesconto(ad.TipoDesconto2) ? "00000000" : DataOuZeros(ad.DataDesconto2, "ddmmyyyy"), "Data do desconto 2")
   (27, 15, cents(ad.ValorDesconto2, 15), "Desconto 2")(42, 1, "0", "Desconto 3")(43, 23, Replicate('0', 23), "Zeros")
   (66, 1, t.CodigoMulta == TRUDaCodigoMulta::cmValorFixo ? "1" : "2", "Código da multa")
   (67, 8, DataOuZeros(t.DataMulta, "ddmmyyyy"), "Data da multa")
   (75, 15, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15), "Multa")(90, 10, Replicate(' ', 10), "Brancos")
   (100, 40, mensagem(t, 0), "Mensagem 1")(140, 40, mensagem(t, 1), "Mensagem 2")(180, 20, Replicate(' ', 20), "Brancos")
   (200, 16, Replicate('0', 16), "Zeros")(216, 1, " ", "Branco")(217, 15, Replicate('0', 15), "Zeros")
   (232, 9, Replicate(' ', 9), "Brancos");

  TRegistroCNAB sg("segmento S", &t);
  inicio(sg, "S");
  // Five messages of 40 characters fill the 200 positions from 19 to 218. The first two are
  // repeated from segment R, and missing ones are sent as blanks.
  sg(18, 1, "3", "Tipo de impressão")
   (19, 200, mensagem(t, 0) + mensagem(t, 1) + mensagem(t, 2) + mensagem(t, 3) + mensagem(t, 4), "Mensagens")
   (219, 22, Replicate(' ', 22), "Brancos");
  return p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240) + "\r\n" + sg.Texto(240);
}

// Closes the batch and the file from the counters gathered by GerarRegistroTransacao240, so it
// must come after the last title and before anything resets them.
std::string TRUDaBancoBanestes::GerarRegistroTrailler240(TStringList&) {
  TRegistroCNAB l("trailer de lote", nullptr);
  // The record count adds the batch header and this trailer to the segments: one title gives 4 + 2
  // = 6.
  l(1, 8, "02100015", "Controle")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(fSequencialRegistro + 2, 6), "Registros")(24, 6, IntZero(fQuantidadeSimples, 6), "Simples")
   (30, 17, cents(fTotalCobrancaSimples, 17), "Total simples")(47, 3, "000", "Zeros")(50, 23, Replicate('0', 23), "Zeros")
   (73, 3, "000", "Zeros")(76, 6, IntZero(fQuantidadeCaucionada, 6), "Caucionada")
   (82, 17, cents(fTotalCobrancaCaucionada, 17), "Total caucionada")(99, 3, "000", "Zeros")
   (102, 6, IntZero(fQuantidadeDesconto, 6), "Descontada")(108, 17, cents(fTotalCobrancaDesconto, 17), "Total descontada")
   (125, 3, "000", "Zeros")(128, 113, Replicate(' ', 113), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 3, "021", "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 18, Replicate('0', 18), "Zeros")(36, 205, Replicate(' ', 205), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// Reads the return line by line, choosing the branch by the record type in column 8. A segment T
// creates a title and the segment U after it completes that same title, so the order of the lines
// carries meaning. An empty file is refused.
void TRUDaBancoBanestes::LerRetorno240(const TArquivoRetorno& retorno) {
  TRUDaBoleto& b = RUDaBoleto();
  if (retorno.empty()) throw ERUDaBoletoException(b.NomeArqRetorno + " está vazio.");
  TRUDaCedente& c = Cedente();
  // The title opened by the latest segment T; while it is null, a segment U has nothing to fill
  // and is ignored.
  TRUDaTitulo* titulo = nullptr;
  for (std::size_t i = 0; i < retorno.size(); ++i) {
    const std::string_view l = retorno[i];
    // Lines of another length are skipped without an error, and this keeps the fixed column reads
    // below within the record.
    if (Len(l) != 240) continue;
    try {
      const std::string tipo = Col(l, 8, 1);
      if (tipo == "0") {
        // A bank field that is not a number reads as -1, which cannot match the bank's number, so
        // the file is refused.
        if (StrToIntDef(Col(l, 1, 3), -1) != Numero)
          throw ERUDaBoletoException(b.NomeArqRetorno + " não é um arquivo do " + Nome);
        const bool fisica = Col(l, 18, 1) == "1";
        if (b.LeCedenteRetorno) {
          // Going through a number drops the leading zeros of the 12-position field:
          // "000000123456" becomes "123456", and unreadable text becomes "0".
          c.SetConta(std::to_string(StrToIntDef(Col(l, 59, 12), 0)));
          c.Nome = Col(l, 73, 30);
          c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
          try {
            // The document field spans columns 19 to 32. An 11-digit CPF sits at its right end,
            // which is why it is read from column 22.
            c.SetCNPJCPF(fisica ? Col(l, 22, 11) : Col(l, 19, 14));
          } catch (const ERUDaBoletoException&) {
            // an invalid document in the file leaves the assignor's as it was
          }
        } else {
          // The same number whatever the zeros in front; an alphanumeric CNPJ keeps its letters.
          const auto semZerosNaFrente = [](std::string d) {
            // When the text is all zeros the search finds nothing, and the minimum turns that into
            // the full length, so the result is empty instead of an out-of-range erase.
            return d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
          };
          const std::string doArquivo = semZerosNaFrente(fiscal::DocumentoSemMascara(Col(l, 19, 14)));
          // An empty document is refused on its own, otherwise a zeroed field would match an
          // assignor that has no document.
          if (doArquivo.empty() || doArquivo != semZerosNaFrente(fiscal::DocumentoSemMascara(c.CNPJCPF())))
            throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido.");
          // The two defaults differ on purpose of the comparison: if neither account can be read,
          // -1 against -2 still counts as a mismatch.
          if (StrToIntDef(Col(l, 59, 12), -1) != StrToIntDef(Digits(c.Conta()), -2))
            throw ERUDaBoletoException("Conta do arquivo inválida.");
        }
        // Set before any detail is read, because the file date is the fallback for the due and
        // occurrence dates further down. If it is unreadable itself, the remittance date and time
        // source supplies the day.
        b.DataArquivo = data8(Col(l, 144, 8), DataHoraRemessa().date);
        b.ListadeBoletos().Clear();
        // The list has just been emptied, so a pointer to one of its titles must not be carried
        // over to the lines that follow.
        titulo = nullptr;
      } else if (tipo == "1") {
        // A batch header has to be marked "T" for return; the remittance header written above
        // carries "R" in the same column, so a remittance file loaded by mistake stops here.
        if (Col(l, 9, 1) != "T") throw ERUDaBoletoException(b.NomeArqRetorno + " não é um arquivo de retorno.");
      } else if (tipo == "3" && Col(l, 14, 1) == "T") {
        TRUDaTitulo& t = b.CriarTituloNaLista();
        titulo = &t;
        // Decoded before the rejection codes, because the description of each code is looked up
        // together with the occurrence type.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
        // Takes the eight digits of the number and leaves out the two check digits, which are
        // computed again when needed.
        t.SetNossoNumero(Col(l, 38, 8));
        t.SetCarteira(Col(l, 58, 1));
        t.NumeroDocumento = Col(l, 59, 15);
        t.SetVencimento(data8(Col(l, 74, 8), b.DataArquivo));
        t.SetValorDocumento(ValorCentavos(l, 82, 15));
        t.SeuNumero = Col(l, 106, 25);
        t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
        const std::string pessoa = Col(l, 133, 1);
        // The document field ends at column 148 for both kinds of person, so the CPF starts at 138
        // and the CNPJ at 135. With any other type the whole field is kept, trimmed.
        if (pessoa == "1") {
          t.Sacado().Pessoa = TRUDaPessoa::pFisica;
          t.Sacado().CNPJCPF = Col(l, 138, 11);
        } else if (pessoa == "2") {
          t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
          t.Sacado().CNPJCPF = Col(l, 135, 14);
        } else {
          t.Sacado().Pessoa = TRUDaPessoa::pOutras;
          t.Sacado().CNPJCPF = Trim(Col(l, 134, 15));
        }
        t.Sacado().NomeSacado = Col(l, 149, 40);
        // Four two-character codes sit side by side at 214, 216, 218 and 220. Blank ones are
        // skipped, and each code kept gets its description at once, so both lists keep matching
        // positions.
        for (std::size_t pos = 214; pos <= 220; pos += 2) {
          const std::string m = Col(l, pos, 2);
          if (Trim(m).empty()) continue;
          t.MotivoRejeicaoComando.push_back(m);
          t.DescricaoMotivoRejeicaoComando.push_back(
              CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
        }
        static const char* const kEspecies[] = {"CH", "DM", "DMI", "DS", "DSI", "DR",  "LC", "NCC", "NCE",
                                                "NCI", "NCR", "NP", "NPR", "TM", "TS", "NS", "RC", "FAT",
                                                "ND", "AP", "ME", "PC", "NF", "DD"};
        const auto e = StrToIntDef(Col(l, 222, 2), 0);
        // Undoes the numbering of segment P: code 2 picks index 1, "DM". Code 32 stands outside
        // the table, and an unknown code, "99" included, leaves the type empty.
        t.EspecieDoc = e >= 1 && e <= 24 ? kEspecies[e - 1] : e == 32 ? "BDP" : "";
      } else if (tipo == "3" && Col(l, 14, 1) == "U" && titulo != nullptr) {
        TRUDaTitulo& t = *titulo;
        // Works on the title kept from segment T, which is why the pointer is not cleared after
        // use.
        LerValoresSegmentoU(l, t, true, ValorCentavos);
        t.DataOcorrencia = data8(Col(l, 138, 8), b.DataArquivo);
      }
    } catch (const ERUDaBoletoException& e) {
      // An error on the first line concerns the file as a whole and passes unchanged; later ones
      // are thrown again with their line position added to the message.
      if (i == 0) throw;
      throw ERUDaBoletoException(ErroNaLinha(e.what(), i));
    }
  }
}

}  // namespace boleto
