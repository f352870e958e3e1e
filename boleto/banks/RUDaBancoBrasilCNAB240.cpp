// Banco do Brasil CNAB 240 remittance records and return reading.
#include <algorithm>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoBrasil.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// An unlisted version falls back to 30, so the header and versaoLote work with a known value.
int versaoArquivo(int v) {
  switch (v) {
    case 30: case 40: case 80: case 82: case 83: case 84: case 87: return v;
    default: return 30;
  }
}

// Pairs the batch layout with the file layout already filtered by versaoArquivo: file 84 takes
// batch 43, and file 30 takes the default 20.
int versaoLote(int arquivo) {
  switch (arquivo) {
    case 40: return 30;
    case 80: return 40;
    case 82: return 41;
    case 83: return 42;
    case 84: return 43;
    case 87: return 45;
    default: return 20;
  }
}

// Occurrences without a case go out as 01, the same code as a new title, and so also get the
// write-off days in segment P.
std::string codigoMovimento240(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaConcederDesconto: return "07";
    case TO::toRemessaCancelarDesconto: return "08";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtesto: return "10";
    case TO::toRemessaDispensarJuros: return "31";
    case TO::toRemessaAlterarNomeEnderecoSacado: return "12";
    default: return "01";
  }
}

// An unknown text comes back unchanged. The caller stores the result in the title, so a second
// generation must find its own code: DM becomes 02, and 02 stays 02.
std::string codigoEspecie240(const std::string& e) {
  static const char* const k[][2] = {{"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"},
                                     {"DR", "06"},  {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"},
                                     {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},
                                     {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},
                                     {"ME", "21"},  {"PC", "22"}};
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return e;
}

std::string data8(const rtl::Date& d) { return FormatDate(d, "ddmmyyyy"); }
// The amount in cents, with halves rounded to the even cent: 12.345 gives 000000000001234. Zero
// and negative amounts both give 15 zeros.
std::string valor15(rtl::Decimal v) { return v.isPositive() ? IntZero(v.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15); }

}  // namespace

// Returns file header and batch header as one text joined by a line break. The list thus gains one
// entry for both, which is what GerarRegistroTrailler240 assumes when it counts titles.
std::string TRUDaBancoBrasil::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  TRUDaBoleto& b = RUDaBoleto();
  const std::string banco = IntZero(Numero, 3);
  const int vArquivo = versaoArquivo(LayoutVersaoArquivo);
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "2" : "1";
  const std::string agencia = PadLeft(Digits(c.Agencia()), 5, '0');
  const std::string conta = PadLeft(Digits(c.Conta()), 12, '0');
  const std::string variacao = PadLeft(Trim(c.Modalidade), 3, '0');
  const std::string digAgencia = PadRight(c.AgenciaDigito, 1, '0');
  const std::string digConta = PadRight(c.ContaDigito, 1, '0');
  // The headers have room for one carteira, so the first title speaks for the whole batch; with no
  // titles the field is two blanks.
  const std::string carteira = PadRight(b.ListadeBoletos().Empty() ? std::string() : b.ListadeBoletos()[0].Carteira(), 2);
  // Read once, so that both headers carry the same date even if midnight passes in between.
  const rtl::DateTime agora = DataHoraRemessa();

  // The pieces must add up to 240 columns. Agreement (33), agency (53), account (59), name (73),
  // date (144) and file number (158) stand in the same columns that LerHeaderRetorno240 reads.
  std::string arquivo = banco + "0000" + "0" + Replicate(' ', 9) + inscricao + PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0') +
                        PadLeft(Convenio(), 9, '0') + "0014" + carteira + variacao + Replicate(' ', 2) + agencia +
                        digAgencia + conta + digConta + " " + PadRight(UpperCase(RemoveAccents(c.Nome)), 30) +
                        PadRight(UpperCase(Nome), 30) + Replicate(' ', 10) + "1" + FormatDateTime(agora, "ddmmyyyy") +
                        FormatDateTime(agora, "hhnnss") + PadLeft(std::to_string(numeroRemessa), 6, '0') +
                        IntZero(vArquivo, 3) + "00000" + Replicate(' ', 20) + Replicate('0', 20) + Replicate(' ', 11) +
                        (vArquivo == 30 ? "CSP" : "   ") + (vArquivo == 30 ? "000" : "   ") + Replicate(' ', 12);
  // The document has 15 columns here against 14 in the file header, so the two records cannot
  // share one assignor block.
  std::string lote = banco + "0001" + "1" + "R" + "01" + Replicate(' ', 2) + IntZero(versaoLote(vArquivo), 3) + " " +
                     inscricao + PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0') + PadLeft(Convenio(), 9, '0') + "0014" +
                     carteira + variacao + (b.Homologacao ? "TS" : "  ") + agencia + digAgencia + conta + digConta +
                     " " + PadRight(c.Nome, 30) + Replicate(' ', 80) +
                     PadLeft(std::to_string(numeroRemessa), 8, '0') + FormatDate(agora.date, "ddmmyyyy") +
                     Replicate('0', 8) + Replicate(' ', 33);
  return arquivo + "\r\n" + lote;
}

std::string TRUDaBancoBrasil::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const bool porEmail = t.CarteiraEnvio == TRUDaCarteiraEnvio::tceBancoEmail;
  const int carteira = static_cast<int>(StrToIntDef(t.Carteira(), 0));

  std::string campoNN;
  // In these carteiras, when the client does not issue the boleto and the title has no number yet,
  // the field goes out as zeros. A number that does not convert counts as zero too; one already
  // set is formatted below.
  if ((carteira == 11 || carteira == 31 || carteira == 51 || carteira == 12 || carteira == 15 || carteira == 17) &&
      c.ResponEmissao != TRUDaResponEmissao::tbCliEmite && StrToIntDef(t.NossoNumero(), 0) == 0) {
    campoNN = Replicate('0', 20);
  } else {
    // The 17-digit forms carry no check digit. The 11-digit forms append it, so 12345600042 plus
    // its digit and eight blanks fill the 20 columns.
    const std::size_t L = Len(Convenio());
    const bool semDigito =
        L == 7 || (L == 6 && CalcularTamMaximoNossoNumero(t.Carteira(), t.NossoNumero(), "") == 17);
    campoNN = PadRight(FormatarNossoNumero(t) + (semDigito ? std::string() : CalcularDigitoVerificador(t)), 20);
  }
  const std::string movimento = codigoMovimento240(t.OcorrenciaOriginal.Tipo);

  std::string codProtesto;
  // Protest days are the starting value; only the negativation case replaces them with its own
  // count.
  int diasProtesto = t.DiasDeProtesto();
  switch (ad.CodigoNegativacao) {
    case TRUDaCodigoNegativacao::cnProtestarCorrido: codProtesto = "1"; break;
    case TRUDaCodigoNegativacao::cnProtestarUteis: codProtesto = "2"; break;
    case TRUDaCodigoNegativacao::cnNaoProtestar: codProtesto = "3"; break;
    case TRUDaCodigoNegativacao::cnNegativar:
      codProtesto = "8";
      diasProtesto = t.DiasDeNegativacao();
      break;
    default: codProtesto = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diCorridos ? "1" : "2"; break;
  }
  std::string dias = PadLeft(std::to_string(diasProtesto), 2, '0');
  // A code without a positive number of days would be contradictory, so both fields fall back
  // together: business-day protest with 0 days is sent as 3 and 00.
  if (codProtesto == "3" || diasProtesto <= 0) {
    codProtesto = "3";
    dias = "00";
  }

  // The code is written back into the title, so EspecieDoc no longer holds the original
  // abbreviation after this call.
  t.EspecieDoc = codigoEspecie240(t.EspecieDoc);
  const std::string especie = PadRight(t.EspecieDoc, 2);
  const std::string aceite = t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N";

  std::string emissao;
  switch (c.ResponEmissao) {
    case TRUDaResponEmissao::tbBancoEmite: emissao = porEmail ? "13" : "11"; break;
    case TRUDaResponEmissao::tbBancoReemite: emissao = porEmail ? "43" : "41"; break;
    case TRUDaResponEmissao::tbBancoNaoReemite: emissao = "52"; break;
    default: emissao = "22"; break;
  }

  std::string codCarteira;
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcVinculada: codCarteira = "2"; break;
    case TRUDaCaracTitulo::tcCaucionada: codCarteira = "3"; break;
    case TRUDaCaracTitulo::tcDescontada: codCarteira = "4"; break;
    case TRUDaCaracTitulo::tcVendor: codCarteira = "5"; break;
    case TRUDaCaracTitulo::tcDiretaEspecial: codCarteira = "7"; break;
    default: codCarteira = "1"; break;
  }
  // Not each carteira accepts each kind of title; a pair outside this list is sent as 7. Carteira
  // 17 with a discounted title keeps 4, but with the default kind 1 it becomes 7. Carteiras 31 and
  // 51 keep the code chosen above.
  const bool permitido = ((carteira == 11 || carteira == 12) && codCarteira == "1") ||
                         ((carteira == 11 || carteira == 17) && (codCarteira == "2" || codCarteira == "3")) ||
                         carteira == 31 || ((carteira == 11 || carteira == 17) && codCarteira == "4") ||
                         carteira == 51;
  if (!permitido) codCarteira = "7";

  // Only an empty code is filled in, and the title keeps it. A code set by the caller wins even
  // when there is no interest amount.
  if (t.CodigoMora().empty()) t.SetCodigoMora(t.ValorMoraJuros.isPositive() ? "1" : "3");
  const std::string dataJuros =
      (t.ValorMoraJuros.isPositive() && !t.DataMoraJuros.isNull()) ? data8(t.DataMoraJuros) : Replicate('0', 8);

  std::string codDesconto, dataDesconto;
  // The discount type counts only when a date is present. An amount without a date is sent as 3
  // with a zero date, whatever its type, and no amount gives 0.
  if (t.ValorDesconto.isPositive() && !t.DataDesconto.isNull()) {
    codDesconto = t.TipoDesconto == TRUDaTipoDesconto::tdPercentualAteDataInformada ? "2" : "1";
    dataDesconto = data8(t.DataDesconto);
  } else {
    codDesconto = t.ValorDesconto.isPositive() ? "3" : "0";
    dataDesconto = Replicate('0', 8);
  }
  // A further discount date is sent only if it is later than the one before it, which keeps the
  // three dates in ascending order.
  const std::string dataDesconto2 =
      (ad.ValorDesconto2.isPositive() && t.DataDesconto < ad.DataDesconto2) ? data8(ad.DataDesconto2) : Replicate('0', 8);
  const std::string dataDesconto3 =
      (ad.ValorDesconto3.isPositive() && ad.DataDesconto2 < ad.DataDesconto3) ? data8(ad.DataDesconto3) : Replicate('0', 8);

  // The later of payment limit and write-off date sets the term, and it must fall after the due
  // date: due on 10 March with a limit of 9 April gives 030. Otherwise the field stays blank.
  std::string baixa = Replicate(' ', 3);
  if (movimento == "01" || movimento == "39") {
    rtl::Date limite = std::max(ad.DataLimitePagto, t.DataBaixa);
    if (DaySerial(limite) > DaySerial(t.Vencimento())) baixa = IntZero(DaysBetween(t.Vencimento(), limite), 3);
  }
  // Joining the lines first also covers an empty list, so index 0 is read only when there is at
  // least one line.
  const std::string mensagem = !Trim(Join(t.Mensagem, "")).empty() ? t.Mensagem[0] : std::string();

  // Sequence numbers run on through the batch, whatever segments each title has.
  const std::string banco = IntZero(Numero, 3);
  // Each call uses up a sequence number, so the segments must be built in the order in which they
  // are written: P, Q, R and then S. A title with an e-mail takes 1 to 4 and the next one starts
  // at 5.
  auto inicio = [&](const char* segmento) {
    return banco + "0001" + "3" + IntZero(++fSequencialLote, 5) + segmento + " " + movimento;
  };

  // The 17 columns from inicio and the 20 for agency and account put the nosso número at column
  // 38, the column where ExtrairNossoNumero240 starts reading.
  std::string p = inicio("P") + PadLeft(c.Agencia(), 5, '0') + PadRight(c.AgenciaDigito, 1, '0') +
                  PadLeft(c.Conta(), 12, '0') + PadRight(c.ContaDigito, 1, '0') + " " + campoNN + codCarteira + "1" +
                  CodigoTipoDocumento() + emissao + PadRight(t.NumeroDocumento, 15) + data8(t.Vencimento()) +
                  IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 15) + "00000" + " " + especie + aceite + data8(t.DataDocumento) +
                  PadLeft(Trim(t.CodigoMora()), 1, ' ') + dataJuros + valor15(t.ValorMoraJuros) + codDesconto +
                  dataDesconto + valor15(t.ValorDesconto) + IntZero(t.ValorIOF.scaled(2, rtl::Rounding::HalfEven), 15) +
                  IntZero(t.ValorAbatimento.scaled(2, rtl::Rounding::HalfEven), 15) + PadRight(t.SeuNumero, 25) + codProtesto + dias + "0" +
                  baixa + "09" + Replicate('0', 10) + " ";

  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& av = s.SacadoAvalista();
  const std::string tipoAvalista =
      av.Pessoa == TRUDaPessoa::pJuridica ? "2" : (av.CNPJCPF.empty() ? "0" : "1");
  std::string q = inicio("Q") + (s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1") +
                  PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0') + PadRight(s.NomeSacado, 40) +
                  PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40) + PadRight(s.Bairro, 15) +
                  PadLeft(Digits(s.CEP), 8, '0') + PadRight(s.Cidade, 15) + PadRight(s.UF, 2) + tipoAvalista +
                  PadLeft(fiscal::DocumentoSemMascara(av.CNPJCPF), 15, '0') + PadRight(av.NomeAvalista, 40) + "000" + Replicate(' ', 28);

  // PercentualMulta holds the amount itself when MultaValorFixo is set. A value of 2.00 is written
  // as 200 in both cases, and only the code tells money (1) from percentage (2).
  const bool multa = t.PercentualMulta.isPositive();
  std::string r = inicio("R") + codDesconto + dataDesconto2 + valor15(ad.ValorDesconto2) + codDesconto + dataDesconto3 +
                  valor15(ad.ValorDesconto3) + (multa ? (t.MultaValorFixo ? "1" : "2") : "0") +
                  (multa ? data8(t.DataMulta) : Replicate('0', 8)) +
                  (multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15)) +
                  Replicate(' ', 10) + PadRight(mensagem, 40) + Replicate(' ', 60) + Replicate('0', 32) +
                  Replicate(' ', 9);

  std::string segmentos = p + "\r\n" + q + "\r\n" + r;
  if (porEmail) {
    // The trailer counts three segments per title, so each S has to be added to its totals
    // separately.
    ++fQtMsg;
    segmentos += "\r\n" + inicio("S") + "8" + "00" + PadRight(s.Email, 140) + "00" + Replicate(' ', 78);
  }
  return segmentos;
}

std::string TRUDaBancoBrasil::GerarRegistroTrailler240(TStringList& remessa) {
  const std::string banco = IntZero(Numero, 3);
  // The list holds one entry for the two headers and one per title, however many lines each entry
  // contains. Adding the lines separately would break this count.
  const std::int64_t titulos = static_cast<std::int64_t>(remessa.size()) - 1;
  // Two titles, one of them with a segment S, give 2 * 3 + 2 + 1 = 9 records for the batch and 11
  // for the file, which adds the file header and this trailer.
  std::string lote = banco + "0001" + "5" + Replicate(' ', 9) + IntZero(titulos * 3 + 2 + fQtMsg, 6) +
                     Replicate('0', 92) + Replicate(' ', 125);
  std::string arquivo = banco + "9999" + "9" + Replicate(' ', 9) + "000001" + IntZero(titulos * 3 + 4 + fQtMsg, 6) +
                        Replicate(' ', 211);
  // Must come after both totals, since it clears fQtMsg; the next remittance then starts from
  // zero.
  ZerarContadoresRemessa();
  return lote + "\r\n" + arquivo;
}

std::string TRUDaBancoBrasil::ExtrairNossoNumero240(std::string_view linha) {
  const std::size_t L = Len(Convenio());
  // Recognises the free 17-digit number by its trimmed length. The other cases skip the agreement
  // prefix: with seven digits, 12345670000000042 starts at column 38 and the title's own
  // 0000000042 at column 45.
  if (L == 6 && Len(Trim(Col(linha, 38, 20))) == 17) return Col(linha, 38, 17);
  if (L <= 4) return Col(linha, 42, 7);
  if (L <= 6) return Col(linha, 44, 5);
  if (L == 7) return Col(linha, 45, 10);
  return Col(linha, 38, 20);
}

// The file's numbers have up to 20 digits; the layout's 10 come back after the reading,
// also when the file is refused.
void TRUDaBancoBrasil::LerRetorno240(const TArquivoRetorno& retorno) {
  struct Restaurar {
    TRUDaBancoClass& banco;
    // Puts back a fixed 10, not the value found on entry.
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 10; }
  } restaurar{*this};
  TamanhoMaximoNossoNum = 20;
  TRUDaBancoClass::LerRetorno240(retorno);
}

void TRUDaBancoBrasil::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 can never equal the bank number, so a blank or non-numeric code is refused
  // before anything is changed.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();

  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string nome = Trim(Col(h, 73, 30));
  const bool fisica = Col(h, 18, 1) == "1";
  // Both documents end at column 32. A CPF has 11 digits and starts at 22, after the three filler
  // columns of the 14-column field.
  const std::string documento = fisica ? Digits(Col(h, 22, 11)) : fiscal::DocumentoSemMascara(Col(h, 19, 14));
  std::string convenio = Col(h, 33, 9);
  // The length of the agreement selects the nosso número rule, so the filler zeros must go:
  // 001234567 becomes the seven-digit 1234567. An all-zero field ends up empty.
  convenio.erase(0, std::min(convenio.find_first_not_of('0'), convenio.size()));
  convenio = Trim(convenio);

  // Runs before the assignor is overwritten, because afterwards the document would only be
  // compared with itself.
  ValidarDadosRetorno("", "", documento);
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    c.SetCNPJCPF(documento);
    // ExtrairNossoNumero240 uses this agreement for the titles that follow. With LeCedenteRetorno
    // off, the one already configured decides which columns are read.
    c.Convenio = convenio;
    c.SetAgencia(Trim(Col(h, 53, 5)));
    c.AgenciaDigito = Trim(Col(h, 58, 1));
    c.SetConta(Trim(Col(h, 59, 12)));
    c.ContaDigito = Trim(Col(h, 71, 1));
  }
}

void TRUDaBancoBrasil::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Col(l, 106, 25);
  t.NumeroDocumento = Col(l, 59, 15);
  t.SetCarteira(Col(l, 58, 1));
  // A zero date means the bank sent none, and the title keeps the due date it has.
  if (Col(l, 74, 8) != "00000000") t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.SetNossoNumero(ExtrairNossoNumero240(l));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  // Set before the motives are read, because their descriptions depend on the occurrence.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Up to five motives of two characters each, in columns 214 to 223; blank ones are skipped.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string m = Col(l, pos, 2);
    if (Trim(m).empty()) continue;
    int numero;
    // Motives with a letter get numbers above the two-digit range, so A5 becomes 105 and cannot
    // clash with 05. Other non-numeric text becomes 0, while the raw text is kept beside the
    // description.
    if (m[0] == 'A' && m[1] >= '1' && m[1] <= '9')
      numero = 100 + (m[1] - '0');
    else
      numero = static_cast<int>(StrToIntDef(m, 0));
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, numero));
  }
}

void TRUDaBancoBrasil::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  // Only segment U is handled here; for other segments the title stays as it is. As in segment T,
  // zero dates leave the existing ones in place.
  if (segmento == "U") {
    t.CodigoLiquidacao = Col(l, 16, 2);
    LerValoresSegmentoU(l, t, true, ValorCentavos);
    if (Col(l, 138, 8) != "00000000") t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    if (Col(l, 146, 8) != "00000000") t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
  }
}

}  // namespace boleto
