/*
 * Sends the bytes as one raw CUPS job: create it, open its document, write, finish. Built without
 * CUPS, the same function exists but throws on each call.
 */
#include "platform/devices/fila_impressao.h"

#include <stdexcept>

#ifdef VORLEN_COM_CUPS
#include <cups/cups.h>
#endif

namespace devices {

#ifdef VORLEN_COM_CUPS
void EnviaFilaRaw(const std::string& fila, const std::string& bytes, const std::string& titulo) {
  const auto falha = [&](const char* etapa) {
    return std::runtime_error(std::string("Fila de impressão ") + fila + ": " + etapa + ": " + cupsLastErrorString());
  };
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, fila.c_str(), titulo.c_str(), 0, nullptr);
  if (job <= 0) throw falha("não foi possivel criar o trabalho");
  // The final 1 marks this as the job's last document, so the job can print without waiting for
  // more.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, fila.c_str(), job, titulo.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob(fila.c_str(), job);
    throw falha("não foi possivel iniciar o documento");
  }
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    // The open document has to be finished before the cancel request can go out on the same
    // connection.
    cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.c_str());
    cupsCancelJob(fila.c_str(), job);
    throw falha("falha ao enviar os dados");
  }
  // The server's verdict on the data comes only here, so accepted writes alone do not prove
  // success.
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.c_str()) != IPP_STATUS_OK) throw falha("o trabalho foi recusado");
}
#else
void EnviaFilaRaw(const std::string& fila, const std::string&, const std::string&) {
  throw std::runtime_error("Fila de impressão " + fila + ": esta instalação foi compilada sem o sistema de impressão.");
}
#endif

}  // namespace devices
